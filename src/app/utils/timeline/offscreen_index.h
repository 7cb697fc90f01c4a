#pragma once

#include "utils/timeline/offscreen_section_target.h"
#include "utils/timeline/running_latest_end.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

struct MixSegmentView;

// The end column's two searches (what `OffscreenSelection` answers by walking
// the whole mix) over indexes sorted by start, built once per segments list:
// a query finds what is on screen or playing and the next candidates with a
// binary search and a short walk. `select` also keeps its last answer while
// the playhead and the window's ends stay between the same span boundaries.
// Copies share the indexes, which are never changed once built, and each
// keeps its own last answer: an index built on one thread may be copied for
// use on another.
class OffscreenIndex final {
public:
    struct Choice {
        std::optional<OffscreenSectionTarget> section;
        std::optional<qsizetype> main;  // index into the segments

        bool operator==(const Choice&) const = default;
    };

    OffscreenIndex();
    explicit OffscreenIndex(const QList<MixSegmentView>& segments);
    ~OffscreenIndex();
    OffscreenIndex(const OffscreenIndex&);
    OffscreenIndex& operator=(const OffscreenIndex&);

    // Whether this index was built from `segments` (the same list data).
    [[nodiscard]] bool isOf(const QList<MixSegmentView>& segments) const;

    // What `OffscreenSelection::nextOffscreenSectionClip` and
    // `nextOffscreenMainTransition` give for the same arguments.
    [[nodiscard]] Choice choose(double now, double windowStart, double windowEnd) const;
    // The same, worked out again only when a value crossed a span boundary.
    const Choice& select(double now, double windowStart, double windowEnd);

private:
    // A span of a segment or vocal line that can occupy its song.
    struct Span {
        double start;
        double end;
        const QString* clipId;
    };
    struct SectionCandidate {
        double start;
        qint64 compsegIndex;
        const QString* clipId;
        const std::optional<QString>* segrefId;
    };
    struct MainCandidate {
        double start;
        qint64 compsegIndex;
        qsizetype index;
    };

    [[nodiscard]] QSet<QString> occupied(double now, double windowStart, double windowEnd) const;
    // Where `value` lies among the boundaries: equal cells compare the same with every span.
    [[nodiscard]] std::optional<qsizetype> cellOf(double value) const;

    struct Tables {
        QList<MixSegmentView> segments;  // held, so the pointers below stay valid
        std::vector<Span> spans;         // by start
        RunningLatestEnd latestEnd;      // along `spans`
        std::vector<SectionCandidate> sections;  // by start, compseg index, clip id
        std::vector<MainCandidate> mains;        // by start, compseg index, list order
        std::vector<double> boundaries;          // every start and end, sorted, unique
    };
    static std::shared_ptr<const Tables> build(const QList<MixSegmentView>& segments);

    std::shared_ptr<const Tables> _tables;

    struct Selected {
        qsizetype now;
        qsizetype windowStart;
        qsizetype windowEnd;
        Choice choice;
    };
    std::optional<Selected> _selected;
};
