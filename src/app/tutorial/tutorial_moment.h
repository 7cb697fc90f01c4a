#pragma once

#include <QString>

#include <functional>

class TutorialController;

// One tip: where it shows, what it says, which gesture it teaches and when
// it applies. Its id is also the id of the anchor it points at.
struct TutorialMoment {
    QString id;
    int version = 1;
    QString surface;
    // What must hold besides the common part of every trigger.
    std::function<bool(const TutorialController&)> condition;
    QString text;
    int priority = 0;  // lower shows first
    QString gesture;

    // "tutorial_" + id + "_v" + version: where its state is kept.
    [[nodiscard]] QString prefKey() const;
    // The gesture is still unknown to the user, the anchor is on screen and the condition holds.
    [[nodiscard]] bool trigger(const TutorialController& controller) const;
};
