#include "services/mix/dj_control_requests.h"

#include "services/engine_link/web_socket_service.h"

bool DjControlRequests::seekRelative(double offsetDownbeats)
{
    return _link.gestures().sendTransportSeekRelative(offsetDownbeats);
}

bool DjControlRequests::seekDownbeat(double downbeat)
{
    return _link.gestures().sendTransportSeekDownbeat(downbeat);
}

bool DjControlRequests::isConnected() const
{
    return _link.isConnected();
}
