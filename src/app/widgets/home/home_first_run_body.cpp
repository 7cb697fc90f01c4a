#include "widgets/home/home_first_run_body.h"

#include "constants/palette.h"
#include "widgets/home/home_card_slot.h"
#include "widgets/home/layout_button.h"
#include "widgets/theme/theme_icon_view.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"
#include "widgets/theme/wrapped_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kCardIconPx = 28;
constexpr int kFirstRunChevronPx = 22;

}  // namespace

HomeFirstRunBody::HomeFirstRunBody(std::function<void()> onAddMusic, QWidget* parent)
    : QWidget(parent)
    , _onAddMusic(std::move(onAddMusic))
    , _entry(new HomeCardSlot(QStringLiteral("home-entry-card"), this))
    , _ownCard(new LayoutButton(kOwnCardKey, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(_entry);

    _ownCard->setAccessibleName(QStringLiteral("Add your music"));
    _ownCard->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 12px; }")
                                .arg(QColor::fromRgba(Palette::kSurface).name()));
    auto* row = new QHBoxLayout(_ownCard);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    row->addWidget(new ThemeIconView(ThemeIcon::libraryAdd, ThemeRoles::accentOnDark().rgba(), kCardIconPx, _ownCard),
                   0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    auto* title = new QLabel(QStringLiteral("Add your music"), _ownCard);
    ThemeRoles::makeTitle(title);
    texts->addWidget(title);
    QLabel* subtitle = wrappedLabel({}, QStringLiteral("Choose the folders with your music. Quorbel uses them to build mixes."),
                                    TypeScale::kBodyPx, _ownCard);
    ThemeRoles::setTextColor(subtitle, Palette::kSecondaryText);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    row->addWidget(new ThemeIconView(ThemeIcon::chevronRight, Palette::kSecondaryText, kFirstRunChevronPx, _ownCard), 0,
                   Qt::AlignVCenter);
    _ownCard->finishFace();
    connect(_ownCard, &QPushButton::clicked, this, [this] {
        if (_onAddMusic)
            _onAddMusic();
    });
    column->addWidget(_ownCard);

    QLabel* next = wrappedLabel(QStringLiteral("home-firstrun-next"), QStringLiteral("Once your music is added, make your first mix."),
                                TypeScale::kBodyPx, this);
    ThemeRoles::setTextColor(next, Palette::kSecondaryText);
    column->addWidget(next);
}

void HomeFirstRunBody::holdEntryCard(QWidget* card)
{
    _entry->hold(card);
    _entry->showIfHolding(true);
    _ownCard->setVisible(!_entry->card());
}
