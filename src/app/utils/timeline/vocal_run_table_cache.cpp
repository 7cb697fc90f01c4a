/*
 * Keeps a run table per lane and rebuilds it only when the segments list has other data.
 * Successive tables receive the same text numbering until it outgrows its limit.
 */
#include "utils/timeline/vocal_run_table_cache.h"

#include <tuple>
#include <utility>

namespace {

// Texts no list names any more are let go once they outnumber the sections this much.
constexpr qsizetype kTextsPerSection = 16;
constexpr qsizetype kTextSlack = 1024;

}  // namespace

std::shared_ptr<const VocalRunTable> VocalRunTableCache::tableFor(const QList<MixSegmentView>& segments, int laneIndex)
{
    std::shared_ptr<const VocalRunTable>& table = _tables[std::size_t(laneIndex)];
    if (table && table->isOf(segments))
        return table;
    // For 100 sections the limit is 2624 texts. Older tables keep the old numbering alive but no
    // longer share texts with new ones, so their keys cannot be compared as numbers.
    if (!_texts || _texts->size() > kTextsPerSection * segments.size() + kTextSlack)
        _texts = std::make_shared<VocalRunTexts>();
    table = std::make_shared<const VocalRunTable>(segments, LaneIds::kAll[std::size_t(laneIndex)], _texts);
    return table;
}

VocalRunTableCache::Tables VocalRunTableCache::tablesFor(const QList<MixSegmentView>& segments)
{
    for (std::size_t lane = 0; lane < _tables.size(); ++lane)
        std::ignore = tableFor(segments, int(lane));
    return _tables;
}

void VocalRunTableCache::adopt(const Tables& tables)
{
    _tables = tables;
}

void VocalRunTableCache::clear()
{
    _tables = {};
}

VocalRunTableCache::Tables VocalRunTableCache::release()
{
    return std::exchange(_tables, {});
}
