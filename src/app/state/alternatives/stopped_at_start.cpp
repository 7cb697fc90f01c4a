/*
 * Combines connection, play state and playhead, testing `status` for null before reading it.
 */
#include "state/alternatives/stopped_at_start.h"

#include "state/mix_status_store.h"
#include "state/mix_store.h"

bool stoppedAtStart(const MixStore& store, const MixStatusStore* status)
{
    return store.isConnected() && status && !status->isPlaying().value_or(true) && status->playheadDownbeat() <= 0;
}
