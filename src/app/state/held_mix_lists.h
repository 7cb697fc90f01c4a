#pragma once

#include "models/mix/clip_directory_entry.h"
#include "models/mix/mix_segment_view.h"

#include <QHash>
#include <QList>
#include <QString>

#include <mutex>

// The sections and clip directory a mix store holds, readable from any
// thread. The engine repeats the whole mix in every view it pushes; the link
// thread compares what it decoded with these and hands the store its own
// lists back for a repeat, so the store's comparison ends at once instead of
// walking the whole mix on the event loop's thread.
//
// The lists are implicitly shared: a reader's copy stays as it was whatever
// the store does next, and a copy that is out of date only costs the store
// a full comparison again.
class HeldMixLists final {
public:
    struct Lists {
        QList<MixSegmentView> segments;
        QHash<QString, ClipDirectoryEntry> clipDirectory;
    };

    void publish(const QList<MixSegmentView>& segments, const QHash<QString, ClipDirectoryEntry>& clipDirectory);
    [[nodiscard]] Lists current() const;

private:
    mutable std::mutex _mutex;
    Lists _lists;
};
