/*
 * Stacks a slot for the host's entry card, the body's own "Add your music" card and a hint line.
 * Both the slot and the own card exist from the start, and `holdEntryCard` decides which of the
 * two is seen.
 */
#include "widgets/home/home_first_run_body.h"

#include "constants/palette.h"
#include "widgets/home/home_card_slot.h"
#include "widgets/home/home_tap_card.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"
#include "widgets/theme/wrapped_label.h"

#include <QLabel>
#include <QVBoxLayout>

HomeFirstRunBody::HomeFirstRunBody(std::function<void()> onAddMusic, QWidget* parent)
    : QWidget(parent)
    , _entry(new HomeCardSlot(QStringLiteral("home-entry-card"), this))
    , _ownCard(new HomeTapCard({.key = kOwnCardKey,
                                .icon = ThemeIcon::libraryAdd,
                                .title = QStringLiteral("Add your music"),
                                .body = QStringLiteral("Choose the folders with your music. Quorbel uses them to build mixes.")},
                               [onAddMusic = std::move(onAddMusic)] {
                                   // The callback is moved into the card's handler, so the body
                                   // keeps no copy of it; an empty one makes the tap do nothing.
                                   if (onAddMusic)
                                       onAddMusic();
                               },
                               this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(_entry);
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
    // Asks the slot what it holds after the handover rather than testing the argument. The own
    // card is thus hidden while an entry card is held and returns when the slot is empty.
    _ownCard->setVisible(!_entry->card());
}
