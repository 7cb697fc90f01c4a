/*
 * Passes each gesture to the link's tracker after testing the QPointer, which turns null when the
 * link is destroyed. The && then stops before the tracker is reached, so a lost link answers false
 * just as an unsent frame does.
 */
#include "services/gestures/transport_gestures.h"

#include "services/engine_link/web_socket_service.h"
#include "utils/provider_registry.h"

TransportGestures::TransportGestures(WebSocketService* link)
    : _link(link)
{
}

TransportGestures TransportGestures::from(const ProviderRegistry& providers)
{
    return TransportGestures(providers.find<WebSocketService>());
}

bool TransportGestures::play()
{
    return _link && _link->gestures().sendTransportPlay();
}

bool TransportGestures::pause()
{
    return _link && _link->gestures().sendTransportPause();
}

bool TransportGestures::seekDownbeat(double downbeat)
{
    return _link && _link->gestures().sendTransportSeekDownbeat(downbeat);
}

bool TransportGestures::setActiveLane(const QString& lane)
{
    return _link && _link->gestures().sendSetActiveLane(lane);
}
