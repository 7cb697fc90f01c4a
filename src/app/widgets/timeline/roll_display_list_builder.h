#pragma once

#include "utils/timeline/vocal_run_halves.h"
#include "utils/timeline/vocal_run_table_cache.h"
#include "widgets/timeline/clip_directory_lookup.h"
#include "widgets/timeline/roll_display_list.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

class MixStore;
struct MixSegmentView;
struct RollBuildInputs;

// Builds the timeline's display list: the three lane rows ("line",
// "section", "main") with their section tiles, vocal runs and the veil of a
// pending main switch, then the band of alternative main songs. Only what
// lies within 4 downbeats of the window becomes an item. The lanes' runs are
// worked out once per segments list; their halves carry over from build to build.
class RollDisplayListBuilder final {
public:
    static constexpr double kMarginDownbeats = 4;
    static constexpr double kDetailedPixelsPerDownbeat = 100;

    // `hasArtAddress` says whether a song's art has an address (none: no art at all).
    RollDisplayListBuilder(const MixStore* store, std::function<bool(const QString&)> hasArtAddress);

    [[nodiscard]] RollDisplayList build(const RollBuildInputs& inputs);
    // Lane id → run key → half (0 upper, 1 lower), as of the last build.
    [[nodiscard]] QHash<QString, QHash<QString, int>> halves() const;
    // Whether a section whose alternatives the band shows ends between the
    // two positions, so the band built at one fades differently at the other.
    [[nodiscard]] static bool pastChangesBetween(const QList<MixSegmentView>& segments, double from, double to);

private:
    void addLaneRow(RollDisplayList& list, const RollBuildInputs& inputs, int laneIndex);
    void addBand(RollDisplayList& list, const RollBuildInputs& inputs);

    // Carries the lane's halves over to the run table of `segments`: the store's, with the halves chosen
    // with it, when the build reads the store's segments, else one worked out here.
    void updateHalves(VocalRunHalves& halves, const QList<MixSegmentView>& segments, int laneIndex);

    const MixStore* _store;
    ClipDirectoryLookup _lookup;
    std::function<bool(const QString&)> _hasArtAddress;
    VocalRunTableCache _ownRunTables;
    std::vector<VocalRunHalves> _lanes;
};
