/*
 * Decodes sections singly and in long lists. For a list, `SectionRanges` holds a result sized
 * beforehand, into which several threads each write their own ranges, using a decode context per
 * thread. `listFromJson` feeds it from an array already parsed, `listFromElements` from pieces of
 * the text parsed apart. Both take the result after the ranges are read: the full list, or the
 * failure of the earliest failed range.
 */
#include "models/mix/mix_segment_view.h"

#include "models/mix/mix_decode_context.h"
#include "platform/parallel_ranges.h"
#include "utils/json_object_array.h"
#include "utils/json_array_elements.h"
#include "utils/json_array_pieces.h"
#include "utils/json_one_pass_reader.h"

#include <simdjson.h>

#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

Expected<MixSegmentView, DecodeError> MixSegmentView::fromJson(simdjson::dom::element json)
{
    // This context lives for one section, so texts are shared only within it; a caller with many
    // sections passes its own to the other overload.
    MixDecodeContext shared;
    return fromJson(json, shared);
}

namespace {

enum SegmentKey : std::size_t {
    StartDownbeat,
    Downbeats,
    InstrumentalClipId,
    IsTransition,
    Bpm,
    FromClipId,
    ToClipId,
    FromBpm,
    ToBpm,
    CompsegIndex,
    SegmentType,
    SecondaryMains,
    MainVocalLines,
    SectionVocalLines,
    LineVocalLines,
    RejectedVocalSegments,
    Seam,
    SegmentKeyCount
};

using SegmentReader = JsonOnePassReader<SegmentKeyCount>;

// `SegmentKey` values index this table, so the two must keep the same order: `CompsegIndex` is 9
// and picks "compseg_index", and `Seam` is 16, the last of 17. A key added to one must go to the
// same place in the other.
constexpr SegmentReader::Keys kSegmentKeys = {
    "start_downbeat", "downbeats", "instrumental_clip_id", "is_transition", "bpm",
    "from_clip_id", "to_clip_id", "from_bpm", "to_bpm", "compseg_index", "segment_type",
    "secondary_mains", "main_vocal_lines", "section_vocal_lines", "line_vocal_lines",
    "rejected_vocal_segments", "seam"};

}  // namespace

// Flattened: a long reply holds these by the thousand, and the parser's
// accessors left as calls cost more than the reading itself.
[[gnu::flatten]] Expected<MixSegmentView, DecodeError> MixSegmentView::fromJson(simdjson::dom::element json,
                                                                                MixDecodeContext& shared)
{
    // The reader is opened here just for its error, so a section that is no object fails in the
    // same way as other records.
    if (!json.is_object())
        return JsonObjectReader::of(json).error();
    JsonStringPool& strings = shared.strings;
    SegmentReader reader(json.get_object().value_unsafe(), kSegmentKeys);
    MixSegmentView segment;
    segment.startDownbeat = reader.requiredNumber(StartDownbeat);
    segment.downbeats = reader.requiredNumber(Downbeats);
    segment.instrumentalClipId = strings.text(reader.requiredStringView(InstrumentalClipId));
    segment.isTransition = reader.requiredBool(IsTransition);
    segment.bpm = reader.requiredNumber(Bpm);
    segment.fromClipId = strings.text(reader.strictOptionalStringView(FromClipId));
    segment.toClipId = strings.text(reader.strictOptionalStringView(ToClipId));
    segment.fromBpm = reader.strictOptionalNumber(FromBpm);
    segment.toBpm = reader.strictOptionalNumber(ToBpm);
    segment.compsegIndex = reader.requiredWholeNumber(CompsegIndex);
    segment.segmentType = strings.text(reader.strictOptionalStringView(SegmentType));
    // Checked before the nested lists, so a section with a bad plain member does not pay for
    // decoding its lines.
    if (reader.failed())
        return reader.error();

    if (const auto mains = reader.strictOptionalArray(SecondaryMains))
        segment.secondaryMains = decodeObjectArray<SecondaryMainView>(
            reader, kSegmentKeys[SecondaryMains], *mains,
            [&strings](auto item) { return SecondaryMainView::fromJson(item, strings); });
    const auto readLines = [&reader, &shared](SegmentKey key) -> QList<VocalLineView> {
        const simdjson::dom::array lines = reader.requiredArray(key);
        // Also true for a failure in an earlier list, so the later calls decode nothing and one
        // check after the three is enough.
        if (reader.failed())
            return {};
        return decodeObjectArray<VocalLineView>(
            reader, kSegmentKeys[key], lines, [&shared](auto item) { return VocalLineView::fromJson(item, shared); });
    };
    segment.mainVocalLines = readLines(MainVocalLines);
    segment.sectionVocalLines = readLines(SectionVocalLines);
    segment.lineVocalLines = readLines(LineVocalLines);
    if (reader.failed())
        return reader.error();

    if (const auto rejected = reader.strictOptionalArray(RejectedVocalSegments))
        segment.rejectedVocalSegments = decodeObjectArray<RejectedVocalSegment>(
            reader, kSegmentKeys[RejectedVocalSegments], *rejected,
            [&strings](auto item) { return RejectedVocalSegment::fromJson(item, strings); });
    if (reader.failed())
        return reader.error();

    if (const auto seamValue = reader.strictOptionalObject(Seam)) {
        auto seam = SeamView::fromJson(*seamValue, strings);
        if (!seam) {
            failNested(reader, std::string(kSegmentKeys[Seam]), seam.error());
            return reader.error();
        }
        segment.seam = std::move(seam).value();
    }
    if (reader.failed())
        return reader.error();
    return segment;
}

namespace {

// Enough sections to be worth another thread, and the ranges the threads take
// them in: short, so a thread held up (by the machine's other work, say) is
// soon left behind by the others.
constexpr std::size_t kSectionsPerThread = 200;
constexpr std::size_t kSectionsPerRange = 50;

// The parser keeps an array's size in 24 bits, so a size at their limit may
// stand for more elements: those are counted one by one.
std::size_t elementCount(simdjson::dom::array array)
{
    constexpr std::size_t kSizeLimit = 0xFFFFFF;
    const std::size_t size = array.size();
    if (size < kSizeLimit)
        return size;
    return std::size_t(std::distance(array.begin(), array.end()));
}

// The first failure within one range of sections.
struct RangeFailure {
    std::optional<DecodeError> error;

    // Takes the same arguments as the reader's `fail`, so `decodeEachObject` can report to it.
    // Each range has its own, and the threads need not share a reader. Failures after the first
    // are dropped.
    void fail(DecodeError::Code code, std::string_view path, std::string detail = {})
    {
        if (!error)
            error = DecodeError{code, std::string(path), std::move(detail)};
    }
};

// Reads ranges of sections side by side into one list, each thread sharing
// repeated texts among the sections it reads; keeps the failure of the
// earliest range that fails, the one a read in order would have met first.
class SectionRanges final {
public:
    // The list gets all its elements here and is not resized while threads write to it, so
    // pointers into it stay good. There is one context for each worker there can be, so no two
    // threads share a string pool.
    SectionRanges(std::string_view key, std::size_t count)
        : _key(key)
        , _list(qsizetype(count))
        , _contexts(ParallelRanges::maxRanges())
    {
    }

    // Reads `items`, the sections from index `begin` on, on the thread `worker` names.
    template <typename Items>
    void read(const Items& items, std::size_t begin, std::size_t worker)
    {
        MixDecodeContext& shared = _contexts[worker];
        RangeFailure failure;
        // Ranges do not overlap, so each thread writes its slots without a lock. Nobody else holds
        // `_list` at this time, so `data()` has no shared copy to detach from.
        MixSegmentView* slot = _list.data() + begin;
        // A non-object must fail rather than be skipped, as a skipped one would move the later
        // sections into the wrong slots. `begin` is passed on so that positions count from the
        // start of the list: the third section of the range at 50 is 52.
        decodeEachObject(
            failure, _key, items, [&shared](simdjson::dom::element item) { return MixSegmentView::fromJson(item, shared); },
            [&slot](MixSegmentView&& segment) { *slot++ = std::move(segment); }, NonObjectElements::Fail, begin);
        if (!failure.error)
            return;
        const std::lock_guard lock(_failureLock);
        // Ranges may finish in any order. If the one at 150 fails first and the one at 50 next, 50
        // replaces it; a failure at 100 after that changes nothing.
        if (begin < _firstFailedRange) {
            _firstFailedRange = begin;
            _firstFailure = std::move(failure.error);
        }
    }

    // To be called once, when all ranges are read: it takes no lock and moves the result out.
    // After a failure the list is partly filled and is not handed out.
    [[nodiscard]] Expected<QList<MixSegmentView>, DecodeError> take()
    {
        if (_firstFailure)
            return *std::move(_firstFailure);
        return std::move(_list);
    }

private:
    std::string_view _key;
    QList<MixSegmentView> _list;
    std::vector<MixDecodeContext> _contexts;
    std::mutex _failureLock;
    // Starts at the largest value, so the first range to fail is below it and gets recorded.
    std::size_t _firstFailedRange = std::numeric_limits<std::size_t>::max();
    std::optional<DecodeError> _firstFailure;
};

// Sections to a piece of the text parsed apart: its document stays in the cache while it is read.
constexpr std::size_t kSectionsPerPiece = 16;

}  // namespace

QList<MixSegmentView> MixSegmentView::listFromJson(JsonObjectReader& reader, std::string_view key,
                                                   simdjson::dom::array segments)
{
    // `items` and the result are sized by this and then written without a bounds check, so it must
    // be the true number of elements.
    const std::size_t count = elementCount(segments);
    std::vector<simdjson::dom::element> items(count);
    SectionRanges ranges(key, count);
    // A parsed array can only be walked from one element to the next, so a single walk notes the
    // elements in `items`, where a range can begin anywhere.
    simdjson::dom::array::iterator next = segments.begin();
    // For 1000 sections this means 20 ranges of 50, and 1000 / 200 = 5 as the measure for threads;
    // under 200 sections that measure is 0.
    ParallelRanges::runAsFound(
        count, kSectionsPerRange, count / kSectionsPerThread,
        [&items, &next](std::size_t index) { items[index] = *next++; },
        [&](std::size_t begin, std::size_t end, std::size_t worker) {
            ranges.read(std::span(items).subspan(begin, end - begin), begin, worker);
        });
    Expected<QList<MixSegmentView>, DecodeError> list = ranges.take();
    if (!list) {
        // The failure goes to the reader, so the caller must ask the reader whether the empty list
        // returned here means a failure or a list without sections.
        reader.fail(list.error().code, list.error().field, list.error().detail);
        return {};
    }
    return std::move(list).value();
}

std::optional<Expected<QList<MixSegmentView>, DecodeError>> MixSegmentView::listFromElements(
    std::string_view key, const JsonArrayElements& elements, JsonArrayPieces& pieces)
{
    const std::size_t count = elements.elements.size();
    SectionRanges ranges(key, count);
    const bool wellFormed = pieces.read(elements, kSectionsPerPiece, count / kSectionsPerThread,
                                        [&ranges](simdjson::dom::array piece, std::size_t first, std::size_t worker) {
                                            ranges.read(piece, first, worker);
                                        });
    // None means that the text itself could not be read in pieces, while a section that does not
    // decode is a failure inside the result. This comes before `take`, as slots never filled would
    // pass for sections with default values.
    if (!wellFormed)
        return std::nullopt;
    return ranges.take();
}

// The match is exact, so an absent type or a lower-case `l` is neither this nor high energy.
bool MixSegmentView::isTransitionFriendly() const
{
    return segmentType == QStringLiteral("L") || segmentType == QStringLiteral("0");
}

bool MixSegmentView::isHighEnergy() const
{
    return segmentType == QStringLiteral("H");
}
