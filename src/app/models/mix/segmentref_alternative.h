#pragma once

#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// One ranked candidate of a get_segmentref_alternatives answer: a vocal that
// could take the place of the one a part plays now.
struct SegmentrefAlternative {
    static inline const QString kSameClipNextSegment = QStringLiteral("same_clip_next_segment");

    std::optional<qint64> rank;
    std::optional<QString> kind;  // kSameClipNextSegment for the same song's next vocal
    std::optional<QString> clipId;
    std::optional<qint64> segmentIndex;
    std::optional<QString> previewLabel;
    std::optional<double> score;
    bool rejected = false;
    std::optional<bool> useAlternate;  // handed back when swapping
    std::optional<QString> alignment;  // handed back when swapping

    // Every member is optional; one that is present with the wrong type fails.
    static Expected<SegmentrefAlternative, DecodeError> fromJson(simdjson::dom::element json);
    // The answer's `alternatives` list, passing over entries that are no object;
    // none when the answer has none.
    static Expected<QList<SegmentrefAlternative>, DecodeError> listFromReply(simdjson::dom::element reply);

    [[nodiscard]] bool isSameSong() const { return kind == kSameClipNextSegment; }

    bool operator==(const SegmentrefAlternative&) const = default;
};
