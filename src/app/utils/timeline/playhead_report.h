#pragma once

#include <QList>
#include <QtGlobal>

struct MixSegmentView;

// What the playhead reads of the live mix on one frame.
struct PlayheadReport {
    bool pauseRequested = false;
    bool isPlaying = false;
    double reportedDownbeat = 0;
    double reportedBpm = 0;      // 0 when none
    qint64 reportedAtMs = 0;     // epoch ms; 0 when never
    qint64 reportRttMs = 0;      // 0 when unknown
    const QList<MixSegmentView>* segments = nullptr;
};
