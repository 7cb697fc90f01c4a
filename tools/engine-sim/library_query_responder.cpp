/*
 * Answers query_clips from an in-memory song library. A query runs as a pipeline: the scope picks
 * songs, the exclude list removes some, text searches narrow the rest, the sort orders them and
 * the page cuts out the rows. Totals and facets are taken before paging. The stages pass pointers
 * to songs, not copies. Large replies go out in chunks when the request accepts them.
 */
#include "library_query_responder.h"

#include "frame_fields.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using Frame = LibraryQueryResponder::Frame;

// Replies larger than this go in chunks of about this size.
constexpr std::size_t kChunkBytes = 1 << 20;

QString textOf(const Frame& value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// The texts every song must match: a "text" node, or those under "all_of".
void collectSearches(const Frame& node, QStringList& searches)
{
    if (!node.is_object())
        return;
    // Other kinds of filter node add nothing and so restrict nothing. {"all_of": [{"text":
    // "Neon"}, {"text": "128"}]} gives "neon" and "128".
    if (const auto text = node.find("text"); text != node.end() && text->is_string())
        searches.append(QString::fromStdString(text->get<std::string>()).toCaseFolded());
    if (const auto all = node.find("all_of"); all != node.end() && all->is_array()) {
        for (const Frame& child : *all)
            collectSearches(child, searches);
    }
}

bool matchesSearch(const SyntheticSong& song, const QStringList& searches)
{
    // With no searches this is true, so an unfiltered query keeps all songs. Different searches
    // may match in different fields.
    return std::all_of(searches.cbegin(), searches.cend(), [&song](const QString& search) {
        return song.titleKey.contains(search) || song.artistKey.contains(search) || song.clipIdKey.contains(search);
    });
}

// The value a field sort or facet reads, or none when the song has none.
std::optional<double> numberOf(const SyntheticSong& song, const std::string& field)
{
    if (field == "bpm")
        return song.bpm;
    if (field == "duration_seconds")
        return song.durationSeconds;
    if (field == "added_at")
        return double(song.addedAt);
    if (field == "arousal")
        return song.arousal;
    if (field == "danceability")
        return song.danceability;
    if (field == "valence")
        return song.valence;
    return std::nullopt;
}

std::optional<QString> textFieldOf(const SyntheticSong& song, const std::string& field)
{
    if (field == "title")
        return song.titleKey;
    if (field == "artist_primary")
        return song.artistKey;
    if (field == "genre_top1")
        return song.genre;
    if (field == "key")
        return song.key;
    if (field == "lyrics_status")
        return song.lyricsStatus;
    return std::nullopt;
}

// Keep this list in step with numberOf: a field known only there would fill histograms but be
// passed over by the sort.
bool isNumberField(const std::string& field)
{
    return field == "bpm" || field == "duration_seconds" || field == "added_at" || field == "arousal"
           || field == "danceability" || field == "valence";
}

// Sorts by the first field sort the library knows; songs without a value go last.
void sortSongs(std::vector<const SyntheticSong*>& songs, const Frame& query)
{
    const auto keys = query.find("sort");
    if (keys == query.end() || !keys->is_array())
        return;
    // Unusable or unknown keys are skipped; the first known one decides alone, and later keys do
    // not break ties. Equal songs keep their earlier order because the sort is stable.
    for (const Frame& key : *keys) {
        if (!key.is_object() || !key.contains("field") || !key["field"].is_string())
            continue;
        const std::string field = key["field"].get<std::string>();
        const bool descending = key.value("direction", std::string("asc")) == "desc";
        if (isNumberField(field)) {
            std::stable_sort(songs.begin(), songs.end(), [&](const SyntheticSong* a, const SyntheticSong* b) {
                const std::optional<double> x = numberOf(*a, field);
                const std::optional<double> y = numberOf(*b, field);
                // Tested before the direction, so songs without a value end up last both ways:
                // 120, none, 128 descending gives 128, 120, none. Two missing values compare as
                // equal, which the strict ordering of the sort needs.
                if (!x || !y)
                    return x.has_value() && !y.has_value();
                return descending ? *x > *y : *x < *y;
            });
            return;
        }
        // A default song serves as a probe for whether the field is a text field at all.
        if (textFieldOf(SyntheticSong(), field)) {
            std::stable_sort(songs.begin(), songs.end(), [&](const SyntheticSong* a, const SyntheticSong* b) {
                const int order = textFieldOf(*a, field)->compare(*textFieldOf(*b, field));
                return descending ? order > 0 : order < 0;
            });
            return;
        }
    }
}

Frame facetOf(const std::vector<const SyntheticSong*>& songs, const Frame& request)
{
    const std::string field = request.value("field", std::string());
    if (request.value("kind", std::string()) == "histogram") {
        const int bins = std::max(1, request.value("bins", 1));
        std::vector<double> values;
        for (const SyntheticSong* song : songs) {
            if (const std::optional<double> value = numberOf(*song, field))
                values.push_back(*value);
        }
        Frame counts = Frame::array();
        // An empty range has no smallest or largest element to dereference, so this reply leaves
        // out min and max.
        if (values.empty())
            return {{"kind", "histogram"}, {"counts", counts}, {"buckets", Frame::array()}};
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        std::vector<int> binCounts(std::size_t(bins), 0);
        const double width = (*high - *low) / bins;
        for (const double value : values) {
            // With values from 100 to 140 in 4 bins the width is 10: 125 goes to bin 2, while 140
            // would compute bin 4 and is held in bin 3. When all values are equal the width is 0
            // and they land in bin 0.
            const int bin = width > 0 ? std::min(bins - 1, int((value - *low) / width)) : 0;
            ++binCounts[std::size_t(bin)];
        }
        Frame buckets = Frame::array();
        for (std::size_t bin = 0; bin < binCounts.size(); ++bin) {
            counts.push_back(binCounts[bin]);
            buckets.push_back({{"min", *low + double(bin) * width}, {"max", *low + double(bin + 1) * width}, {"count", binCounts[bin]}});
        }
        return {{"kind", "histogram"}, {"min", *low}, {"max", *high}, {"counts", counts}, {"buckets", buckets}};
    }
    std::map<std::string, int> counts;
    for (const SyntheticSong* song : songs) {
        if (const std::optional<QString> value = textFieldOf(*song, field))
            ++counts[value->toStdString()];
    }
    // Starts as an object so that no counted texts give {} rather than null. The map yields its
    // keys sorted, which sets their order in the reply.
    Frame values = Frame::object();
    for (const auto& [value, count] : counts)
        values[value] = count;
    return {{"kind", "counts"}, {"counts", values}};
}

}  // namespace

LibraryQueryResponder::LibraryQueryResponder(int librarySize)
    : _library(librarySize)
{
}

void LibraryQueryResponder::serve(EngineSim& sim)
{
    sim.handle(QStringLiteral("query_clips"), [this, &sim](int client, const Frame& request) {
        const auto query = request.find("query");
        // A missing query becomes null, which answer() turns into its malformed_query error.
        Frame reply = answer(query != request.end() ? *query : Frame());
        const std::size_t size = reply.dump().size();
        // A reply of 2.5 MiB gives 2 + 1 = 3 chunks. Without accept_chunked even a large reply
        // goes out whole.
        if (request.value("accept_chunked", false) == true && size > kChunkBytes)
            sim.sendChunked(client, EngineSim::requestIdOf(request), reply, int(size / kChunkBytes) + 1);
        else
            sim.sendReply(client, request, std::move(reply));
    });
}

Frame LibraryQueryResponder::answer(const Frame& query) const
{
    if (!query.is_object())
        return {{"status", "error"}, {"code", "malformed_query"}, {"message", "query_clips needs a query object"}};

    const Frame scope = query.value("scope", Frame::object());
    // No kind means the whole library. So does an unknown or non-text kind, since only the
    // playlist test further down leaves songs out.
    const QString kind = scope.is_object() && scope.contains("kind") ? textOf(scope["kind"]) : QStringLiteral("catalog");
    std::vector<const SyntheticSong*> inScope;
    // Scopes given as a list of ids keep the order of that list. A playlist is one of them only
    // when _playlistMembers is set; otherwise membership comes from the songs and library order
    // holds.
    const bool listed = kind == QLatin1String("clip_ids") || (kind == QLatin1String("playlist") && _playlistMembers);
    if (listed) {
        QHash<QString, const SyntheticSong*> byId;
        for (const SyntheticSong& song : _library.songs())
            byId.insert(song.clipId, &song);
        const QStringList ids = kind == QLatin1String("playlist") ? _playlistMembers(textOf(scope.value("name", Frame())))
                                                                  : FrameFields::textsOf(scope, "clip_ids");
        // Unknown ids give a null pointer and are dropped; a repeated id gives a repeated row.
        for (const QString& id : ids) {
            if (const SyntheticSong* song = byId.value(id))
                inScope.push_back(song);
        }
    } else {
        const QString playlist = kind == QLatin1String("playlist") ? textOf(scope.value("name", Frame())) : QString();
        for (const SyntheticSong& song : _library.songs()) {
            if (kind != QLatin1String("playlist") || song.playlists.contains(playlist))
                inScope.push_back(&song);
        }
    }

    // Excluded ids are case-folded to compare with clipIdKey, unlike the exact lookup of clip_ids
    // above.
    QSet<QString> excluded;
    for (const QString& id : FrameFields::textsOf(scope, "exclude_clip_ids"))
        excluded.insert(id.toCaseFolded());
    const std::size_t before = inScope.size();
    std::erase_if(inScope, [&excluded](const SyntheticSong* song) { return excluded.contains(song->clipIdKey); });
    const std::size_t excludedCount = before - inScope.size();

    QStringList searches;
    collectSearches(query.value("filters", Frame()), searches);
    std::vector<const SyntheticSong*> matched;
    for (const SyntheticSong* song : inScope) {
        if (matchesSearch(*song, searches))
            matched.push_back(song);
    }
    // Sorting before paging makes a page a slice of one full order.
    sortSongs(matched, query);

    std::size_t offset = 0;
    std::size_t limit = matched.size();
    if (const auto page = query.find("page"); page != query.end() && page->is_object()) {
        // Negative numbers count as 0, and a page without a limit yields no rows. Offset 50 and
        // limit 25 over 60 matches give rows 50 to 59.
        offset = std::size_t(std::max<std::int64_t>(0, page->value("offset", std::int64_t(0))));
        limit = std::size_t(std::max<std::int64_t>(0, page->value("limit", std::int64_t(0))));
    }
    const QStringList bands = FrameFields::textsOf(query, "fields");
    Frame rows = Frame::array();
    for (std::size_t i = offset; i < matched.size() && i < offset + limit; ++i)
        rows.push_back(SyntheticLibrary::wireRow(*matched[i], bands));

    // total_in_scope is taken after the exclusions but before the searches; total_matched ignores
    // the page.
    Frame reply = {{"status", "ok"},
                   {"rows", std::move(rows)},
                   {"total_matched", matched.size()},
                   {"total_in_scope", inScope.size()},
                   {"store_generation", _storeGeneration}};
    if (const auto facets = query.find("facets"); facets != query.end() && facets->is_array()) {
        Frame answered = Frame::object();
        // Answers are keyed by field, so of two facets on one field the later one stays.
        for (const Frame& facet : *facets) {
            if (facet.is_object() && facet.contains("field") && facet["field"].is_string())
                answered[facet["field"].get<std::string>()] = facetOf(matched, facet);
        }
        reply["facets"] = std::move(answered);
    }
    reply["diagnostics"] = {{"scope", {{"kind", kind.toStdString()}, {"excluded_by_exclude_list", excludedCount}}}};
    return reply;
}
