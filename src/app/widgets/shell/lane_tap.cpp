#include "widgets/shell/lane_tap.h"

#include "services/engine_link/web_socket_service.h"
#include "state/mix_store.h"
#include "tutorial/record_tutorial_gesture.h"

void handleLaneTap(MixStore& store, WebSocketService& link, const QString& lane)
{
    if (!link.gestures().sendSetActiveLane(lane))
        return;
    store.setActiveLaneOptimistic(lane);
    recordTutorialGesture(QStringLiteral("lane_switch"));
}
