/*
 * Holds the link's channel and status; each status write is signalled after storing, even when the
 * value is unchanged.
 */
#include "services/engine_link/link_state.h"

#include "services/engine_link/engine_channel.h"

EngineChannel* LinkState::channel() const
{
    return _channel;
}

void LinkState::setChannel(EngineChannel* channel)
{
    _channel = channel;
}

void LinkState::writeStatus(LinkStatus status)
{
    _status = status;
    emit statusReported(status);
}
