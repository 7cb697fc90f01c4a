/*
 * Derives a tip's storage key and trigger; a missing condition counts as met, since calling an
 * empty std::function would throw.
 */
#include "tutorial/tutorial_moment.h"

#include "tutorial/tutorial_controller.h"

QString TutorialMoment::prefKey() const
{
    return QStringLiteral("tutorial_") + id + QStringLiteral("_v") + QString::number(version);
}

bool TutorialMoment::trigger(const TutorialController& controller) const
{
    return controller.gestureCount(gesture) == 0 && controller.anchorVisible(id) && (!condition || condition(controller));
}
