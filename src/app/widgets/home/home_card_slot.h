#pragma once

#include <QPointer>
#include <QWidget>

// A place in the home's list for one card the home host built. The slot
// takes a card into itself the first time it is given; given another card
// or none, it deletes the one it held, and given the same card again it
// leaves it where it is, with its own state.
class HomeCardSlot final : public QWidget {
    Q_OBJECT

public:
    explicit HomeCardSlot(const QString& key, QWidget* parent = nullptr);

    void hold(QWidget* card);
    [[nodiscard]] QWidget* card() const { return _card; }
    // Shows the slot when `wanted` and it holds a card; an empty slot leaves no gap.
    void showIfHolding(bool wanted);

private:
    QPointer<QWidget> _card;
};
