#pragma once

#include <QPointer>
#include <QWidget>

class TutorialCard;
class TutorialController;

// Shows the controller's visible tip as a card next to its anchor, over the
// area it covers (the shell's page area). Only the card takes input; the
// first press anywhere else in the area dismisses the tip and still reaches
// what was pressed. It draws nothing and watches nothing while no tip shows.
class TutorialFlyoutHost final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kObjectName = QStringLiteral("tutorial-flyout-host");

    // Shows nothing without a controller.
    TutorialFlyoutHost(TutorialController* controller, QWidget* area);

    [[nodiscard]] TutorialCard* card() const { return _card; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void clear();
    void watchPresses(bool watch);
    [[nodiscard]] bool pressOutsideCard(QObject* watched, QEvent* event) const;

    QPointer<TutorialController> _controller;
    TutorialCard* _card;
    bool _watchingPresses = false;
};
