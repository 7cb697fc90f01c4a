#pragma once

#include "models/mix/clip_directory_entry.h"
#include "models/mix/mix_segment_view.h"
#include "models/mix/plan_intent_view.h"
#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

struct MixTimelineIndexes;

// The `mix_content` of a mix view update, read in full before any of it is
// applied. An absent member leaves the held value as it is.
struct MixContentUpdate {
    std::optional<QString> mixName;  // only a non-empty text
    std::optional<double> currentDownbeat;
    std::optional<QList<MixSegmentView>> segments;
    std::optional<bool> undoLastAvailable;
    std::optional<bool> planIntentsHonored;
    std::optional<QList<PlanIntentView>> planIntents;  // the intents that decode
    // By clip id; an entry that does not decode is left out (null ones too),
    // and the first such failure is kept in `unreadableClipEntry`.
    std::optional<QHash<QString, ClipDirectoryEntry>> clipDirectory;
    std::optional<DecodeError> unreadableClipEntry;
    // The timeline's indexes of `segments`, when the decoder worked them out.
    std::shared_ptr<const MixTimelineIndexes> timelineIndexes;

    // `segments` as read apart from the document that holds it empty.
    using SectionsRead = Expected<QList<MixSegmentView>, DecodeError>;
    // A `clip_directory` as read: `clipDirectory` and `unreadableClipEntry`.
    struct DirectoryRead {
        std::optional<QHash<QString, ClipDirectoryEntry>> entries;
        std::optional<DecodeError> unreadableEntry;
    };
    // A long mix's sections read apart, and its directory read beside them.
    struct ReadApart {
        SectionsRead sections;
        DirectoryRead directory;
    };

    // Fails for a `current_downbeat` that is no number, and for a `segments`
    // list with an element that is no object or does not decode. With
    // `readApart`, its sections and directory are taken in place of the ones
    // the content holds.
    static Expected<MixContentUpdate, DecodeError> fromJson(simdjson::dom::object content,
                                                            const ReadApart* readApart = nullptr);

    // Reads the `clip_directory` of `content`; safe beside a read of its other members.
    [[nodiscard]] static DirectoryRead readClipDirectory(simdjson::dom::object content);

    // Takes the held lists in place of read ones equal to them: the read
    // copies are freed here, and whoever holds the lists sees the repeat at
    // once, the two sharing their data.
    void shareRepeatsOf(const QList<MixSegmentView>& heldSegments,
                        const QHash<QString, ClipDirectoryEntry>& heldClipDirectory);
};
