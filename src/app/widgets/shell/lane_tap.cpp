/*
 * Sends the lane switch first; a false return leaves the store and the tutorial count untouched by
 * the tap.
 */
#include "widgets/shell/lane_tap.h"

#include "services/gestures/transport_gestures.h"
#include "state/mix_store.h"
#include "tutorial/record_tutorial_gesture.h"

void handleLaneTap(MixStore& store, TransportGestures& transport, const QString& lane)
{
    if (!transport.setActiveLane(lane))
        return;
    store.setActiveLaneOptimistic(lane);
    recordTutorialGesture(QStringLiteral("lane_switch"));
}
