#pragma once

class EngineFrame;
class PlaylistStore;

// Hands a pool_changed event to the playlist store, decoded; an event that
// cannot be read is logged and dropped.
void deliverPoolChanged(PlaylistStore& store, const EngineFrame& event);
