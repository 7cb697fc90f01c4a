#include "models/mix/mix_segment_view.h"

#include "models/mix/mix_decode_context.h"
#include "platform/parallel_ranges.h"
#include "utils/json_object_array.h"
#include "utils/json_one_pass_reader.h"

#include <simdjson.h>

#include <iterator>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

Expected<MixSegmentView, DecodeError> MixSegmentView::fromJson(simdjson::dom::element json)
{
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
    if (reader.failed())
        return reader.error();

    if (const auto mains = reader.strictOptionalArray(SecondaryMains))
        segment.secondaryMains = decodeObjectArray<SecondaryMainView>(
            reader, kSegmentKeys[SecondaryMains], *mains,
            [&strings](auto item) { return SecondaryMainView::fromJson(item, strings); });
    const auto readLines = [&reader, &shared](SegmentKey key) -> QList<VocalLineView> {
        const simdjson::dom::array lines = reader.requiredArray(key);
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

    void fail(DecodeError::Code code, std::string_view path, std::string detail = {})
    {
        if (!error)
            error = DecodeError{code, std::string(path), std::move(detail)};
    }
};

}  // namespace

QList<MixSegmentView> MixSegmentView::listFromJson(JsonObjectReader& reader, std::string_view key,
                                                   simdjson::dom::array segments)
{
    const std::size_t count = elementCount(segments);
    std::vector<simdjson::dom::element> items(count);
    QList<MixSegmentView> list(static_cast<qsizetype>(count));
    MixSegmentView* const decoded = list.data();
    // One context per thread: repeated texts are shared across all the ranges it takes.
    std::vector<MixDecodeContext> contexts(ParallelRanges::maxRanges());
    std::mutex failureLock;
    std::size_t firstFailedRange = count;
    std::optional<DecodeError> firstFailure;
    simdjson::dom::array::iterator next = segments.begin();
    ParallelRanges::runAsFound(
        count, kSectionsPerRange, count / kSectionsPerThread,
        [&items, &next](std::size_t index) { items[index] = *next++; },
        [&](std::size_t begin, std::size_t end, std::size_t worker) {
            MixDecodeContext& shared = contexts[worker];
            RangeFailure failure;
            MixSegmentView* slot = decoded + begin;
            decodeEachObject(
                failure, key, std::span(items).subspan(begin, end - begin),
                [&shared](simdjson::dom::element item) { return fromJson(item, shared); },
                [&slot](MixSegmentView&& segment) { *slot++ = std::move(segment); }, NonObjectElements::Fail, begin);
            if (!failure.error)
                return;
            const std::lock_guard lock(failureLock);
            if (begin < firstFailedRange) {
                firstFailedRange = begin;
                firstFailure = std::move(failure.error);
            }
        });
    if (firstFailure) {
        reader.fail(firstFailure->code, firstFailure->field, firstFailure->detail);
        return {};
    }
    return list;
}

bool MixSegmentView::isTransitionFriendly() const
{
    return segmentType == QStringLiteral("L") || segmentType == QStringLiteral("0");
}

bool MixSegmentView::isHighEnergy() const
{
    return segmentType == QStringLiteral("H");
}
