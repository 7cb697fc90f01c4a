#include "widgets/home/home_card_slot.h"

#include "widgets/discard_later.h"

#include <QVBoxLayout>

HomeCardSlot::HomeCardSlot(const QString& key, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(key);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    hide();
}

void HomeCardSlot::hold(QWidget* card)
{
    if (card == _card)
        return;
    // The old card may be the one whose press led to this rebuild.
    discardLater(_card);
    _card = card;
    if (!card)
        return;
    card->setParent(this);
    layout()->addWidget(card);
    card->show();
}

void HomeCardSlot::showIfHolding(bool wanted)
{
    setVisible(wanted && _card);
}
