#pragma once

#include "models/mix/rejected_vocal_segment.h"
#include "models/mix/seam_view.h"
#include "models/mix/secondary_main_view.h"
#include "models/mix/vocal_line_view.h"
#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"
#include "utils/json_object_reader.h"

#include <QList>
#include <QString>

#include <optional>

class JsonArrayPieces;
struct JsonArrayElements;
struct MixDecodeContext;

// One section of the mix (the engine's compseg); positions and lengths are in
// downbeats of mix time, tempos in beats per minute.
struct MixSegmentView {
    double startDownbeat = 0.0;
    double downbeats = 0.0;
    QString instrumentalClipId;  // the section's main song
    bool isTransition = false;
    double bpm = 0.0;
    std::optional<QString> fromClipId;
    std::optional<QString> toClipId;
    std::optional<double> fromBpm;
    std::optional<double> toBpm;
    qint64 compsegIndex = 0;  // requests about the section name it by this
    // Energy code: "H" high, "M" medium, "L" low, "0" a transition point; other texts are unknown.
    std::optional<QString> segmentType;
    QList<SecondaryMainView> secondaryMains;
    QList<VocalLineView> mainVocalLines;
    QList<VocalLineView> sectionVocalLines;
    QList<VocalLineView> lineVocalLines;
    QList<RejectedVocalSegment> rejectedVocalSegments;
    std::optional<SeamView> seam;

    // Strict: a missing or mistyped key, or any element of its lists that does
    // not decode, fails the whole section with the key's path.
    static Expected<MixSegmentView, DecodeError> fromJson(simdjson::dom::element json);
    // Shares repeated texts (clip ids, lane ids) and the blocks of lyric texts
    // and words with the other sections of the document through `shared`.
    static Expected<MixSegmentView, DecodeError> fromJson(simdjson::dom::element json, MixDecodeContext& shared);

    // The `key` array of the object read by `reader` as a whole; a long one is
    // read in ranges side by side, each thread sharing repeated texts among the
    // sections it reads.
    // The first section that fails fails `reader` with its path
    // ("segments[12].bpm") and gives an empty list.
    static QList<MixSegmentView> listFromJson(JsonObjectReader& reader, std::string_view key,
                                              simdjson::dom::array segments);
    // The same for the `key` array found in a text, parsed in pieces side by
    // side; its first failing section gives the same error. None when a piece
    // is not valid JSON.
    static std::optional<Expected<QList<MixSegmentView>, DecodeError>> listFromElements(
        std::string_view key, const JsonArrayElements& elements, JsonArrayPieces& pieces);

    [[nodiscard]] bool isTransitionFriendly() const;
    [[nodiscard]] bool isHighEnergy() const;

    bool operator==(const MixSegmentView&) const = default;
};
