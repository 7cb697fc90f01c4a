#pragma once

#include <QList>

struct MixSegmentView;

// The tempo at `downbeat`: inside a transition with both tempos, the linear
// blend between them; else the containing segment's tempo when above 0;
// `fallbackBpm` outside every segment or for a segment without a tempo.
[[nodiscard]] double instantaneousBpm(const QList<MixSegmentView>& segments, double downbeat, double fallbackBpm);
