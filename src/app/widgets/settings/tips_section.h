#pragma once

#include <QPointer>
#include <QWidget>

class ToggleSwitch;
class TutorialController;

// "Tips": one switch that follows the tips controller's flag and sets it.
class TipsSection final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kSwitchKey = QStringLiteral("tutorial_tips_switch");

    explicit TipsSection(TutorialController& tips, QWidget* parent = nullptr);

private:
    void follow();

    QPointer<TutorialController> _tips;
    ToggleSwitch* _switch;
};
