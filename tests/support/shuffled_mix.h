#pragma once

#include "models/mix/mix_segment_view.h"

#include <QList>
#include <QString>

#include <cmath>
#include <optional>
#include <random>

namespace TestSupport {

inline VocalLineView indexedLine(const QString& clipId, double start, double end,
                                 std::optional<QString> segrefId = std::nullopt)
{
    VocalLineView line;
    line.clipId = clipId;
    line.startDownbeat = start;
    line.endDownbeat = end;
    line.segrefId = std::move(segrefId);
    return line;
}

inline MixSegmentView indexedSegment(const QString& clipId, double start, double length, qint64 compseg)
{
    MixSegmentView segment;
    segment.instrumentalClipId = clipId;
    segment.startDownbeat = start;
    segment.downbeats = length;
    segment.compsegIndex = compseg;
    return segment;
}

// A mix like the engine's: sections of a few songs back to back, transitions
// between them, alternatives on some, vocal lines in all three lanes, some
// reaching into the next section, and songs that come back.
inline QList<MixSegmentView> shuffledMix(unsigned seed, int sections)
{
    std::mt19937 random(seed);
    const auto song = [&random] { return QStringLiteral("song-%1").arg(random() % 9); };
    const auto between = [&random](double low, double high) {
        return low + (high - low) * double(random() % 1000) / 1000.0;
    };
    QList<MixSegmentView> mix;
    double start = 0;
    for (int i = 0; i < sections; ++i) {
        const double length = double(2 + random() % 6);
        MixSegmentView segment = indexedSegment(song(), start, length, i);
        segment.isTransition = random() % 4 == 0;
        if (segment.isTransition && random() % 3 != 0)
            segment.toClipId = song();
        if (random() % 3 == 0)
            segment.secondaryMains = {SecondaryMainView{song(), false, std::nullopt, 0}};
        for (QList<VocalLineView>* lane : {&segment.mainVocalLines, &segment.sectionVocalLines, &segment.lineVocalLines}) {
            const int lines = int(random() % 3);
            for (int j = 0; j < lines; ++j) {
                // Starts on whole or half downbeats so that lines tie.
                const double lineStart = start + std::round(between(0, length) * 2) / 2;
                lane->append(indexedLine(song(), lineStart, lineStart + between(0.5, 9),
                                         random() % 2 ? std::optional<QString>(QStringLiteral("ref-%1").arg(random() % 50))
                                                      : std::nullopt));
            }
        }
        mix.append(segment);
        start += length;
    }
    return mix;
}

}  // namespace TestSupport
