#pragma once

#include <QWidget>

#include <functional>

class HomeCardSlot;
class HomeTapCard;

// What the home shows before the library has songs: the host's entry card,
// or without one the page's own "Add your music" card, and below either the
// hint of what comes next.
class HomeFirstRunBody final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kOwnCardKey = QStringLiteral("home-firstrun-cta");

    HomeFirstRunBody(std::function<void()> onAddMusic, QWidget* parent = nullptr);

    // Takes the host's entry card (none: the page's own card shows).
    void holdEntryCard(QWidget* card);

private:
    HomeCardSlot* _entry;
    HomeTapCard* _ownCard;
};
