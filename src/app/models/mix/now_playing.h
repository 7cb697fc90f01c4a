#pragma once

#include "models/mix/mix_segment_view.h"

#include <QList>
#include <QString>

#include <optional>

// The songs under a downbeat: the main lane's song, the song whose vocals
// play in the section lane and the song of the line lane's vocal line.
struct NowPlaying {
    std::optional<QString> mainClipId;
    std::optional<QString> vocalsClipId;
    std::optional<QString> lineClipId;

    // A segment covers its start and not its end, so a downbeat on a
    // segment's end belongs to the next one.
    static NowPlaying from(const QList<MixSegmentView>& segments, double downbeat);

    bool operator==(const NowPlaying&) const = default;
};
