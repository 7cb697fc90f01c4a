/*
 * Builds a scrollable column of role cards and reports the clicked card's role through one
 * callback. The host and join cards are always shown; the remote card sits below a toggle button
 * and starts hidden. The constructor builds everything in display order, and setShowMore alone
 * changes the page afterwards.
 */
#include "widgets/arrival/arrival_chooser_page.h"

#include "constants/palette.h"
#include "widgets/arrival/arrival_role_card.h"
#include "widgets/theme/centred_scroll_page.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"
#include "widgets/theme/wrapped_label.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kGapAfterChoice = 12;

}  // namespace

ArrivalChooserPage::ArrivalChooserPage(OnChosen onChosen, QWidget* parent)
    : QWidget(parent)
    , _onChosen(std::move(onChosen))
{
    setObjectName(QStringLiteral("arrival-chooser"));
    ThemeRoles::setBackground(this, Palette::kBackground);

    // Has no parent yet: the finished column is handed to placeCentredInScroll as the
    // constructor's last step.
    auto* content = new QWidget;
    content->setMaximumWidth(kContentMaxWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 32, 24, 32);
    column->setSpacing(0);
    QLabel* title = wrappedLabel(QStringLiteral("arrival-title"), QStringLiteral("How will you use Quorbel?"),
                                TypeScale::kTitlePx + 6, content);
    // Changing a copy of the label's font keeps the size wrappedLabel gave it and adds only the
    // weight.
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    column->addWidget(title);
    column->addSpacing(10);
    QLabel* lead = wrappedLabel(QStringLiteral("arrival-lead"),
                               QStringLiteral("Quorbel needs a computer with your music files. Your phone is the remote, "
                                              "and it's how friends join your mix."),
                               TypeScale::kBodyPx, content);
    ThemeRoles::setTextColor(lead, Palette::kSecondaryText);
    column->addWidget(lead);
    column->addSpacing(24);

    // Captures by reference, which is fine because it is called only while the constructor runs.
    // The click handler inside lives as long as the card, so it copies `role` and holds nothing
    // else but the page.
    const auto addChoice = [&](const char* key, ThemeIcon icon, const QString& heading, const QString& explanation,
                               bool highlighted, ArrivalRole role) {
        auto* card = new ArrivalRoleCard(icon, heading, explanation, highlighted, content);
        card->setObjectName(QString::fromLatin1(key));
        connect(card, &QAbstractButton::clicked, this, [this, role] {
            if (_onChosen)
                _onChosen(role);
        });
        column->addWidget(card);
        column->addSpacing(kGapAfterChoice);
        return card;
    };
    addChoice("arrival-role-host", ThemeIcon::computer, QStringLiteral("Set up this computer to mix"),
              QStringLiteral("This computer runs the mix. Next you sign in, then choose your music folder."), true,
              ArrivalRole::host);
    addChoice("arrival-role-join", ThemeIcon::celebration, QStringLiteral("Join a mix"),
              QStringLiteral("Someone shared a join link with you. No account needed."), false, ArrivalRole::join);

    // Created between the calls to addChoice because the order of adding is the order on the page:
    // the toggle belongs right above the card it reveals.
    _more = new QPushButton(content);
    _more->setObjectName(QStringLiteral("arrival-more"));
    ThemeRoles::makeTextButton(_more, Palette::kAccent);
    connect(_more, &QPushButton::clicked, this, [this] { setShowMore(!_showMore); });
    column->addWidget(_more, 0, Qt::AlignLeft);
    column->addSpacing(kGapAfterChoice);

    // The one card kept in a member, since setShowMore has to show and hide it.
    _remote = addChoice("arrival-role-remote", ThemeIcon::remote, QStringLiteral("Control another computer"),
                        QStringLiteral("Use this computer as a remote for the computer that runs the mix. Sign in with "
                                       "the same account on both."),
                        false, ArrivalRole::remote);
    // Takes up spare height, so the cards stay together at the top.
    column->addStretch();
    // Must come after both _more and _remote are set, as it uses them unchecked. It also gives the
    // toggle its first text and icon.
    setShowMore(false);

    placeCentredInScroll(this, content);
}

// Keeps the flag, the toggle's text and chevron, and the remote card's visibility in step; setting
// _showMore directly would let them drift apart.
void ArrivalChooserPage::setShowMore(bool on)
{
    _showMore = on;
    _more->setText(on ? QStringLiteral("Show fewer options") : QStringLiteral("Show more options"));
    _more->setIcon(themeIcon(on ? ThemeIcon::chevronUp : ThemeIcon::chevronDown, QColor::fromRgba(Palette::kAccent)));
    _remote->setVisible(on);
}
