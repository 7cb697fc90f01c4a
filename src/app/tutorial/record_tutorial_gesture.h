#pragma once

#include <QString>

class TutorialController;

// What every screen calls after a gesture that a tip teaches succeeded: logs
// "gesture <name>" as action telemetry and tells the registered controller.
void recordTutorialGesture(const QString& gesture);

// The controller that `recordTutorialGesture` informs; null for none. It is
// forgotten by itself when it goes.
void registerTutorialController(TutorialController* controller);
