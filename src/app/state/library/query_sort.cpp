/*
 * Turns sort presets into stored names, menu labels and sort keys, and stored names back into
 * presets. All of it comes from one table indexed by the preset's enum value, so writing and
 * reading a name can't disagree. Presets without a field yield no sort key.
 */
#include "state/library/query_sort.h"

#include "generated/product_copy.h"
#include "models/library_query/field_sort.h"
#include "state/library/query_sort_axis.h"
#include "utils/app_log.h"

namespace {

struct PresetRow {
    const char* name;
    const char* field;  // null for a preset without a sort field
    SortDirection direction;
    const char* menuLabel;
};

// Rows must follow the order of QuerySort::Preset: titleAsc is 3 and reads the fourth row. A
// swapped row gives a preset another's name, field and label, and a missing one still compiles but
// leaves a null name at the end.
constexpr std::array<PresetRow, QuerySort::kCount> kPresets = {{
    {"defaultOrder", nullptr, SortDirection::asc, "Default order"},
    {"recentlyAdded", "added_at", SortDirection::desc, "Recently added"},
    {"oldestAdded", "added_at", SortDirection::asc, "Oldest first"},
    {"titleAsc", "title", SortDirection::asc, "Title A\u2013Z"},
    {"titleDesc", "title", SortDirection::desc, "Title Z\u2013A"},
    {"artistAsc", "artist_primary", SortDirection::asc, "Artist A\u2013Z"},
    {"artistDesc", "artist_primary", SortDirection::desc, "Artist Z\u2013A"},
    {"bpmAsc", "bpm", SortDirection::asc, "BPM \u2191"},
    {"bpmDesc", "bpm", SortDirection::desc, "BPM \u2193"},
    {"durationAsc", "duration_seconds", SortDirection::asc, "Duration \u2191"},
    {"durationDesc", "duration_seconds", SortDirection::desc, "Duration \u2193"},
    {"bestMatch", nullptr, SortDirection::desc, "Best match"},
}};

}  // namespace

const std::array<QuerySort, QuerySort::kCount>& QuerySort::values()
{
    static const std::array<QuerySort, kCount> all = [] {
        std::array<QuerySort, kCount> presets{};
        // The cast relies on the enum running from 0 to kCount - 1 without gaps.
        for (int i = 0; i < kCount; ++i)
            presets[std::size_t(i)] = QuerySort(static_cast<Preset>(i));
        return presets;
    }();
    return all;
}

QuerySort QuerySort::byName(const std::optional<QString>& name)
{
    if (!name)
        return recentlyAdded;
    for (const QuerySort sort : values()) {
        // The match is exact, case included, so "titleasc" ends in the fallback. Renaming a preset
        // in the table makes names stored before unknown.
        if (sort.name() == *name)
            return sort;
    }
    AppLog::w(QStringLiteral("library-sort"), QStringLiteral("ignoring unknown stored sort \"") + *name
                                                  + QStringLiteral("\" \u2014 falling back to recentlyAdded"));
    return recentlyAdded;
}

QList<QuerySortAxis> QuerySort::addContextAxes(const QString& playlist)
{
    // Best match has no reverse, so the same preset stands on both sides and the axis keeps its
    // playlist label.
    QList<QuerySortAxis> axes{QuerySortAxis(ProductCopy::browseSortAxisBestMatchTo(playlist), bestMatch, bestMatch)};
    axes.append(QuerySortAxis::libraryAxes());
    return axes;
}

QString QuerySort::name() const
{
    return QString::fromLatin1(kPresets[std::size_t(_preset)].name);
}

QString QuerySort::menuLabel() const
{
    // Labels hold dashes and arrows outside Latin-1, unlike the plain ASCII names.
    return QString::fromUtf8(kPresets[std::size_t(_preset)].menuLabel);
}

std::vector<std::shared_ptr<const QuerySortKey>> QuerySort::sortKeys() const
{
    const PresetRow& row = kPresets[std::size_t(_preset)];
    if (!row.field)
        return {};
    return {std::make_shared<const FieldSort>(QString::fromLatin1(row.field), row.direction, UnknownPlacement::last)};
}
