/*
 * Builds one saved mix as a row of real widgets, laid out once in the constructor. The text column
 * takes the spare width and the buttons follow it. Clicks go straight to the callbacks in Actions
 * with the mix's name, and nothing is updated later, so a changed mix needs a new row. Object
 * names join a fixed prefix and the mix's name, matching the keys that SavedMixDelegate gives its
 * parts.
 */
#include "widgets/saved_mixes/saved_mix_row.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "utils/format_relative_time.h"
#include "widgets/mix_launcher/elided_label.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_roles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kIconButton = 32;
constexpr int kIcon = 18;

QPushButton* iconButton(const QIcon& icon, const QString& tooltip, const QString& key, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(key);
    button->setIcon(icon);
    button->setIconSize(QSize(kIcon, kIcon));
    button->setFixedSize(kIconButton, kIconButton);
    button->setFlat(true);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The lambda keeps its own copies of the callback and the name, so the Actions passed to the
// constructor need not outlive it. An empty callback makes the click do nothing instead of
// throwing std::bad_function_call.
void connectAction(QPushButton* button, const std::function<void(const QString&)>& action, const QString& name)
{
    QObject::connect(button, &QPushButton::clicked, button, [action, name] {
        if (action)
            action(name);
    });
}

}  // namespace

SavedMixRow::SavedMixRow(const SavedMix& mix, bool isCurrent, const Clock& now, const Actions& actions, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("saved-") + mix.name);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(4);

    auto* text = new QVBoxLayout();
    text->setSpacing(2);
    auto* titleLine = new QHBoxLayout();
    titleLine->setSpacing(8);
    auto* title = new ElidedLabel(mix.displayName, this);
    // Starting from the label's own font changes the weight alone and keeps its family and size.
    QFont titleFont = title->font();
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    titleLine->addWidget(title);
    if (isCurrent) {
        auto* tag = new QLabel(QStringLiteral("Current"), this);
        tag->setObjectName(QStringLiteral("open-chip-") + mix.name);
        tag->setTextFormat(Qt::PlainText);
        ThemeRoles::setTextColor(tag, ThemeRoles::accentOnDark().rgba());
        titleLine->addWidget(tag);
    }
    // The stretch takes the space left over, so the tag stays beside a short title.
    titleLine->addStretch(1);
    text->addLayout(titleLine);
    const QString subtitle = subtitleFor(mix, now);
    // An empty subtitle adds no label, so the row has no blank second line.
    if (!subtitle.isEmpty()) {
        auto* line = new ElidedLabel(subtitle, this);
        line->setObjectName(QStringLiteral("subtitle-") + mix.name);
        ThemeRoles::makeCaption(line);
        line->setWordWrap(false);
        text->addWidget(line);
    }
    row->addLayout(text, 1);

    const QColor iconColor = QColor::fromRgba(Palette::kSecondaryText);
    QPushButton* rename = iconButton(themeIcon(ThemeIcon::edit, iconColor), QStringLiteral("Rename"), QStringLiteral("rename-") + mix.name, this);
    connectAction(rename, actions.rename, mix.name);
    row->addWidget(rename);
    QPushButton* duplicate = iconButton(themeIcon(ThemeIcon::copy, iconColor), QStringLiteral("Duplicate"),
                                        QStringLiteral("duplicate-") + mix.name, this);
    connectAction(duplicate, actions.duplicate, mix.name);
    row->addWidget(duplicate);
    if (!isCurrent) {
        QPushButton* remove = iconButton(themeIcon(ThemeIcon::bin, iconColor), QStringLiteral("Delete"), QStringLiteral("delete-") + mix.name, this);
        connectAction(remove, actions.remove, mix.name);
        row->addWidget(remove);
        auto* open = new QPushButton(QStringLiteral("Open"), this);
        open->setObjectName(QStringLiteral("load-") + mix.name);
        ThemeRoles::makeTextButton(open, Palette::kAccent);
        connectAction(open, actions.open, mix.name);
        row->addWidget(open);
    }
}

// Known parts are collected before they are joined, so a missing one leaves no stray separator.
// SavedMixListModel::subtitleFor() builds the same text in its own code, so a change here needs
// the same change there to keep both alike.
QString SavedMixRow::subtitleFor(const SavedMix& mix, const Clock& now)
{
    QStringList parts;
    const QString age = formatRelativeTime(mix.updatedAt, now);
    if (!age.isEmpty())
        parts << age;
    // An unset count adds nothing, but a count of 0 is known and is shown: 1 takes the first text,
    // while 0 and 5 take the second.
    if (mix.compsegCount) {
        const QString count = QString::number(*mix.compsegCount);
        parts << (*mix.compsegCount == 1 ? ProductCopy::mixLibraryPanelSegmentCountOne(count)
                                         : ProductCopy::mixLibraryPanelSegmentCountMany(count));
    }
    if (!mix.theme.isEmpty())
        parts << mix.theme;
    return parts.join(QStringLiteral(" · "));
}
