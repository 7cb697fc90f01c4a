/*
 * Logs a reported gesture and forwards it to one process-wide controller pointer, which turns null
 * by itself when the controller is destroyed, so later gestures are only logged.
 */
#include "tutorial/record_tutorial_gesture.h"

#include "services/app_log/action_telemetry.h"
#include "tutorial/tutorial_controller.h"

#include <QPointer>

namespace {

QPointer<TutorialController>& registeredController()
{
    static QPointer<TutorialController> controller;
    return controller;
}

}  // namespace

void recordTutorialGesture(const QString& gesture)
{
    logActionTelemetry(QStringLiteral("gesture ") + gesture);
    if (TutorialController* controller = registeredController())
        controller->noteGesture(gesture);
}

void registerTutorialController(TutorialController* controller)
{
    registeredController() = controller;
}
