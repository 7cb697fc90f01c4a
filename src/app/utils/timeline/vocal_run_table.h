#pragma once

#include "models/mix/mix_segment_view.h"
#include "utils/timeline/running_latest_end.h"
#include "utils/timeline/vocal_run_texts.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <span>
#include <vector>

// One lane's vocal runs in one segments list, as `VocalRuns::groupVocalRuns`
// groups them, worked out once in a single pass: each run's lines (pointers
// into the list, held here), span and key, the key as numbers, and the runs
// sorted by start so that a build finds the ones in its window with a binary
// search.
class VocalRunTable final {
public:
    // Raises like `VocalRuns::groupVocalRuns` for a lane it does not know.
    VocalRunTable(const QList<MixSegmentView>& segments, const QString& laneId, std::shared_ptr<VocalRunTexts> texts);
    ~VocalRunTable();

    // Whether this table was worked out from `segments` (the same list data).
    [[nodiscard]] bool isOf(const QList<MixSegmentView>& segments) const;
    [[nodiscard]] qsizetype runCount() const { return qsizetype(_runs.size()); }
    [[nodiscard]] std::span<const VocalLineView* const> run(qsizetype index) const;
    [[nodiscard]] double start(qsizetype index) const { return _runs[std::size_t(index)].start; }
    [[nodiscard]] double end(qsizetype index) const { return _runs[std::size_t(index)].end; }
    // The key of run `index` ("seg:…" or clip id + "@" + start).
    [[nodiscard]] QString key(qsizetype index) const;
    // The last run with the same key as run `index` (the one whose half the key keeps).
    [[nodiscard]] qsizetype lastRunOfKey(qsizetype index) const
    {
        return _lastRunOfKey[std::size_t(_runs[std::size_t(index)].keySlot)];
    }
    // Whether the keys of both tables are numbered alike, so `lastRunWithKeyOf` can compare them.
    [[nodiscard]] bool sharesTextsWith(const VocalRunTable& other) const { return _texts == other._texts; }
    // The last run of this table with the key of run `index` of `other`, none when it has none.
    [[nodiscard]] std::optional<qsizetype> lastRunWithKeyOf(const VocalRunTable& other, qsizetype index) const;
    // The runs whose span reaches into [from, to], ends included, in lane order.
    [[nodiscard]] std::vector<qsizetype> runsTouching(double from, double to) const;
    // The runs with an ordered start, by start.
    [[nodiscard]] const std::vector<qsizetype>& runsByStart() const { return _byStart; }

private:
    // A run key without its text: an interned segment reference, or an
    // interned clip id with the start's bits (all NaNs alike, as their text is).
    struct Key {
        int text = 0;
        bool referenced = false;
        quint64 startBits = 0;

        bool operator==(const Key&) const = default;
        friend size_t qHash(const Key& key, size_t seed = 0) { return qHashMulti(seed, key.text, key.referenced, key.startBits); }
    };
    struct Run {
        std::size_t firstLine;            // in `_lines`
        const VocalLineView* shownFirst;  // the line its shown line starts with
        double start;
        double end;
        Key key;
        qsizetype keySlot;  // in `_lastRunOfKey`
    };

    QList<MixSegmentView> _segments;  // held, so the pointers below stay valid
    std::shared_ptr<VocalRunTexts> _texts;
    std::vector<const VocalLineView*> _lines;  // every run's lines, run after run
    std::vector<Run> _runs;
    QHash<Key, qsizetype> _keySlots;  // one slot per key, numbered from 1
    std::vector<qsizetype> _lastRunOfKey;  // by slot
    std::vector<qsizetype> _byStart;
    RunningLatestEnd _latestEnd;  // along `_byStart`
};
