#pragma once

#include <QString>

class MixStore;
class TransportGestures;

// A tap on a lane row or a ruler chip: asks the engine to make `lane` the
// active one; only when the frame went out does the lane show as active at
// once and the gesture count for the tips.
void handleLaneTap(MixStore& store, TransportGestures& transport, const QString& lane);
