/*
 * Checks the decoding of mix sections, first one at a time and then as long lists. A good section,
 * kSegment, is the base: tests change or remove keys in it and expect either defaults or an error
 * naming the exact field. The long-list tests repeat it 2400 times and read the list two ways,
 * through a JsonObjectReader over the parsed document and through readApart, which works on the
 * raw text in pieces. Both ways must give the same sections in the same order and the same first
 * error.
 */
#include "app/models/model_json.h"

#include "models/mix/mix_content_update.h"
#include "models/mix/mix_segment_view.h"
#include "utils/json_array_elements.h"
#include "utils/json_array_pieces.h"
#include "utils/json_object_reader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using ModelJson::changed;
using ModelJson::parsedJson;

namespace {

// It holds values in both number forms (16 and 8.5), a word without its "c" key and a seam rating
// that is text, so the full decode covers those allowances as well. Since the tests edit copies by
// path, renaming or moving a key here also breaks the pointers in the rejection rows.
const OrderedJson kSegment = OrderedJson::parse(R"({
    "start_downbeat": 16, "downbeats": 8.5, "instrumental_clip_id": "c-main", "is_transition": true,
    "bpm": 121.5, "from_clip_id": "c-from", "to_clip_id": "c-to", "from_bpm": 118, "to_bpm": 124.0,
    "compseg_index": 3, "segment_type": "L",
    "secondary_mains": [{"to_clip_id": "c-alt", "is_transition": false, "base_rating": 0.7, "original_index": 2}],
    "main_vocal_lines": [{"clip_id": "c-voc", "text": "hello there", "start_downbeat": 16, "end_downbeat": 18.5,
                          "words": [{"s": 16, "e": 17, "c": 0.9}, {"s": 17, "e": 18.5}],
                          "word_quality": 0.8, "lane": "main", "segref_id": "sr-1", "line_index": 4,
                          "word_source": "aligner"}],
    "section_vocal_lines": [{"clip_id": "c-sec", "text": "ooh", "start_downbeat": 20, "end_downbeat": 22}],
    "line_vocal_lines": [],
    "rejected_vocal_segments": [{"clip_id": "c-rej", "segment_index": 5}],
    "seam": {"ratings": {"tempo_rating": 0.9, "seam_vocal_rating": "high"}, "base_rating": 0.75, "rated": true,
             "thresholds": {"secondary_main_display": 0.5}}
})");

// The document is destroyed on return while the tests go on reading the section, so the texts and
// words of its lines must not depend on the document.
Expected<MixSegmentView, DecodeError> decodeSegment(const OrderedJson& json)
{
    const JsonDocument document = parsedJson(json);
    return MixSegmentView::fromJson(document.root());
}

TEST(MixSegmentView, DecodesEveryField)
{
    const auto decoded = decodeSegment(kSegment);
    ASSERT_TRUE(decoded.ok()) << decoded.error().message();
    const MixSegmentView& segment = *decoded;
    EXPECT_EQ(segment.startDownbeat, 16.0);
    EXPECT_EQ(segment.downbeats, 8.5);
    EXPECT_EQ(segment.instrumentalClipId, "c-main");
    EXPECT_TRUE(segment.isTransition);
    EXPECT_EQ(segment.bpm, 121.5);
    EXPECT_EQ(segment.fromClipId, "c-from");
    EXPECT_EQ(segment.toClipId, "c-to");
    EXPECT_EQ(segment.fromBpm, 118.0);
    EXPECT_EQ(segment.toBpm, 124.0);
    EXPECT_EQ(segment.compsegIndex, 3);
    EXPECT_EQ(segment.segmentType, "L");
    // The values follow the order to_clip_id, is_transition, base_rating, original_index.
    EXPECT_EQ(segment.secondaryMains, (QList<SecondaryMainView>{{"c-alt", false, 0.7, 2}}));
    ASSERT_EQ(segment.mainVocalLines.size(), 1);
    const VocalLineView& line = segment.mainVocalLines.first();
    EXPECT_EQ(line.clipId, "c-voc");
    EXPECT_EQ(line.text, "hello there");
    EXPECT_EQ(line.startDownbeat, 16.0);
    EXPECT_EQ(line.endDownbeat, 18.5);
    // The second word has no "c" in the input and gets 0.0.
    EXPECT_EQ(line.words, (QList<WordTiming>{{16.0, 17.0, 0.9}, {17.0, 18.5, 0.0}}));
    EXPECT_EQ(line.wordQuality, 0.8);
    EXPECT_EQ(line.lane, "main");
    EXPECT_EQ(line.segrefId, "sr-1");
    EXPECT_EQ(line.lineIndex, 4);
    EXPECT_EQ(line.wordSource, "aligner");
    ASSERT_EQ(segment.sectionVocalLines.size(), 1);
    EXPECT_EQ(segment.sectionVocalLines.first().clipId, "c-sec");
    EXPECT_TRUE(segment.lineVocalLines.isEmpty());
    EXPECT_EQ(segment.rejectedVocalSegments, (QList<RejectedVocalSegment>{{"c-rej", 5}}));
    ASSERT_TRUE(segment.seam.has_value());
    // The string rating is dropped, the number kept.
    EXPECT_EQ(segment.seam->ratings, NumberMap({{"tempo_rating", 0.9}}));
    EXPECT_EQ(segment.seam->baseRating, 0.75);
    EXPECT_TRUE(segment.seam->rated);
    EXPECT_EQ(segment.seam->thresholds.value("secondary_main_display"), 0.5);
}

TEST(MixSegmentView, OptionalKeysAbsentOrNullTakeTheirDefaults)
{
    OrderedJson sparse = kSegment;
    // These keys are removed and the next group is set to null, because an optional key must give
    // the same default in both cases.
    for (const char* key : {"from_clip_id", "to_clip_id", "from_bpm", "segment_type", "rejected_vocal_segments"})
        sparse.erase(key);
    for (const char* key : {"to_bpm", "secondary_mains", "seam"})
        sparse[key] = nullptr;
    // The replacement line carries just its required keys and one word without "c", so the
    // defaults of a line and of a word show up as well.
    sparse["main_vocal_lines"] = OrderedJson::parse(R"([{"clip_id": "c", "text": "t", "start_downbeat": 1,
                                                         "end_downbeat": 2, "words": [{"s": 1, "e": 2}]}])");
    const auto decoded = decodeSegment(sparse);
    ASSERT_TRUE(decoded.ok()) << decoded.error().message();
    EXPECT_EQ(decoded->fromClipId, std::nullopt);
    EXPECT_EQ(decoded->toBpm, std::nullopt);
    EXPECT_EQ(decoded->segmentType, std::nullopt);
    EXPECT_TRUE(decoded->secondaryMains.isEmpty());
    EXPECT_TRUE(decoded->rejectedVocalSegments.isEmpty());
    EXPECT_EQ(decoded->seam, std::nullopt);
    const VocalLineView& line = decoded->mainVocalLines.first();
    EXPECT_EQ(line.wordQuality, 0.0);
    EXPECT_EQ(line.lane, std::nullopt);
    EXPECT_EQ(line.lineIndex, std::nullopt);
    EXPECT_EQ(line.words.first().c, 0.0);
}

// The lines of a whole list keep their texts in one buffer and their words in
// one array: each line must still read exactly its own, whatever came before
// it in the list, texts of several bytes a character included.
TEST(MixSegmentView, EveryLineOfAListReadsItsOwnTextAndWords)
{
    // Null words leave the key out entirely, while an empty array writes an empty list. The test
    // uses both, since each must give a line with no words and must not pick up a neighbour's.
    const auto line = [](const char* text, const OrderedJson& words) {
        OrderedJson json = {{"clip_id", "c"}, {"text", text}, {"start_downbeat", 0}, {"end_downbeat", 4}};
        if (!words.is_null())
            json["words"] = words;
        return json;
    };
    // The times run on from 0 to 7 over the three lists, so a line that read the wrong slice of
    // the shared array would show different numbers.
    const OrderedJson twoWords = OrderedJson::parse(R"([{"s": 0, "e": 1}, {"s": 1, "e": 2}])");
    const OrderedJson oneWord = OrderedJson::parse(R"([{"s": 2, "e": 3, "c": 0.5}])");
    const OrderedJson threeWords = OrderedJson::parse(R"([{"s": 4, "e": 5}, {"s": 5, "e": 6}, {"s": 6, "e": 7}])");
    OrderedJson first = kSegment;
    first["main_vocal_lines"] = OrderedJson::array({line("a b", twoWords), line("untimed", nullptr)});
    first["section_vocal_lines"] = OrderedJson::array({line("ça ✓", oneWord)});
    OrderedJson second = kSegment;
    second["main_vocal_lines"] = OrderedJson::array({line("d e f", threeWords)});
    second["section_vocal_lines"] = OrderedJson::array({line("none", OrderedJson::array())});
    const JsonDocument document = parsedJson(OrderedJson{{"segments", OrderedJson::array({first, second})}});
    JsonObjectReader reader(document.root().get_object().value_unsafe());
    // Failure is reported through the reader and not through the returned list, so reader.failed()
    // has to be checked before the list means anything.
    const QList<MixSegmentView> segments =
        MixSegmentView::listFromJson(reader, "segments", reader.requiredArray("segments"));
    ASSERT_FALSE(reader.failed()) << reader.error().message();
    ASSERT_EQ(segments.size(), 2);

    const VocalLineView& ab = segments[0].mainVocalLines[0];
    const VocalLineView& def = segments[1].mainVocalLines[0];
    EXPECT_EQ(ab.words, (QList<WordTiming>{{0, 1, 0}, {1, 2, 0}}));
    EXPECT_TRUE(segments[0].mainVocalLines[1].words.isEmpty());
    EXPECT_EQ(segments[0].sectionVocalLines[0].words, (QList<WordTiming>{{2, 3, 0.5}}));
    EXPECT_EQ(def.words, (QList<WordTiming>{{4, 5, 0}, {5, 6, 0}, {6, 7, 0}}));
    EXPECT_TRUE(segments[1].sectionVocalLines[0].words.isEmpty());
    // Each text is converted on its own, so a wrong offset or length in the shared buffer would
    // show as a cut or shifted string.
    const QStringList texts = {ab.text.toQString(), segments[0].mainVocalLines[1].text.toQString(),
                               segments[0].sectionVocalLines[0].text.toQString(), def.text.toQString(),
                               segments[1].sectionVocalLines[0].text.toQString()};
    EXPECT_EQ(texts, (QStringList{"a b", "untimed", QString::fromUtf8("ça ✓"), "d e f", "none"}));
    // One buffer and one array for the document: each line's text and words
    // follow the previous line's.
    EXPECT_EQ(segments[0].mainVocalLines[1].text.utf8().data(), ab.text.utf8().data() + ab.text.utf8().size());
    // Offsets count bytes and not characters: "ça ✓" has 4 characters but 7 bytes in UTF-8, so a
    // character count would point into the middle of the text. The line of the second section
    // follows directly, which shows that the buffer runs on from one section to the next.
    EXPECT_EQ(def.text.utf8().data(), segments[0].sectionVocalLines[0].text.utf8().data() + std::strlen("ça ✓"));
    // The "untimed" line lies between these two and has no words, so it takes no room in the array
    // and the next line starts exactly where "a b" ended.
    EXPECT_EQ(segments[0].sectionVocalLines[0].words.begin(), ab.words.end());
    EXPECT_EQ(def.words.begin(), segments[0].sectionVocalLines[0].words.end());
}

// One way to spoil a good section and the error it must cause. The pointer and the field name the
// same spot in two notations: "/main_vocal_lines/0/clip_id" is reported as
// "main_vocal_lines[0].clip_id".
struct Rejection {
    const char* name;
    std::string pointer;
    std::optional<OrderedJson> value;  // none: the key is removed
    DecodeError::Code code;
    std::string field;
};

class MixSegmentViewRejects : public ::testing::TestWithParam<Rejection> {};

// Only one value differs from a section known to decode, so the error can come from nothing else.
TEST_P(MixSegmentViewRejects, NamesTheField)
{
    const Rejection& c = GetParam();
    const auto decoded = decodeSegment(changed(kSegment, c.pointer, c.value));
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().code, c.code);
    EXPECT_EQ(decoded.error().field, c.field);
}

using Code = DecodeError::Code;

// A required key that is null counts as Missing, the same as one that is absent, while a value of
// another type is WrongType. Optional keys may be absent but may not have the wrong type: a text
// to_bpm fails the section. Types are not converted either, so 1 is no boolean, "3" is no index
// and true is no tempo. The function at the end turns each row's name into the test's name, so
// names must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Decoders, MixSegmentViewRejects,
    ::testing::Values(
        Rejection{"start_downbeat_missing", "/start_downbeat", std::nullopt, Code::Missing, "start_downbeat"},
        Rejection{"downbeats_missing", "/downbeats", std::nullopt, Code::Missing, "downbeats"},
        Rejection{"instrumental_clip_id_missing", "/instrumental_clip_id", std::nullopt, Code::Missing,
                  "instrumental_clip_id"},
        Rejection{"is_transition_missing", "/is_transition", std::nullopt, Code::Missing, "is_transition"},
        Rejection{"bpm_null", "/bpm", nullptr, Code::Missing, "bpm"},
        Rejection{"compseg_index_missing", "/compseg_index", std::nullopt, Code::Missing, "compseg_index"},
        Rejection{"main_vocal_lines_missing", "/main_vocal_lines", std::nullopt, Code::Missing, "main_vocal_lines"},
        Rejection{"section_vocal_lines_null", "/section_vocal_lines", nullptr, Code::Missing, "section_vocal_lines"},
        Rejection{"line_vocal_lines_missing", "/line_vocal_lines", std::nullopt, Code::Missing, "line_vocal_lines"},
        Rejection{"start_downbeat_text", "/start_downbeat", "16", Code::WrongType, "start_downbeat"},
        Rejection{"instrumental_clip_id_number", "/instrumental_clip_id", 7, Code::WrongType, "instrumental_clip_id"},
        Rejection{"is_transition_one", "/is_transition", 1, Code::WrongType, "is_transition"},
        Rejection{"bpm_bool", "/bpm", true, Code::WrongType, "bpm"},
        Rejection{"compseg_index_text", "/compseg_index", "3", Code::WrongType, "compseg_index"},
        Rejection{"optional_from_clip_id_number", "/from_clip_id", 3, Code::WrongType, "from_clip_id"},
        Rejection{"optional_to_bpm_text", "/to_bpm", "fast", Code::WrongType, "to_bpm"},
        Rejection{"optional_segment_type_number", "/segment_type", 0, Code::WrongType, "segment_type"},
        Rejection{"secondary_mains_object", "/secondary_mains", OrderedJson::object(), Code::WrongType,
                  "secondary_mains"},
        Rejection{"main_vocal_lines_object", "/main_vocal_lines", OrderedJson::object(), Code::WrongType,
                  "main_vocal_lines"},
        Rejection{"rejected_segments_text", "/rejected_vocal_segments", "none", Code::WrongType,
                  "rejected_vocal_segments"},
        Rejection{"seam_array", "/seam", OrderedJson::array(), Code::WrongType, "seam"},
        Rejection{"seam_base_rating_text", "/seam/base_rating", "0.7", Code::WrongType, "seam.base_rating"},
        Rejection{"line_not_an_object", "/main_vocal_lines/0", "line", Code::WrongType, "main_vocal_lines[0]"},
        Rejection{"line_clip_id_missing", "/main_vocal_lines/0/clip_id", std::nullopt, Code::Missing,
                  "main_vocal_lines[0].clip_id"},
        Rejection{"line_text_number", "/section_vocal_lines/0/text", 3, Code::WrongType,
                  "section_vocal_lines[0].text"},
        Rejection{"line_end_missing", "/section_vocal_lines/0/end_downbeat", std::nullopt, Code::Missing,
                  "section_vocal_lines[0].end_downbeat"},
        Rejection{"line_word_quality_text", "/main_vocal_lines/0/word_quality", "good", Code::WrongType,
                  "main_vocal_lines[0].word_quality"},
        Rejection{"line_lane_number", "/main_vocal_lines/0/lane", 1, Code::WrongType, "main_vocal_lines[0].lane"},
        Rejection{"line_index_text", "/main_vocal_lines/0/line_index", "4", Code::WrongType,
                  "main_vocal_lines[0].line_index"},
        Rejection{"words_object", "/main_vocal_lines/0/words", OrderedJson::object(), Code::WrongType,
                  "main_vocal_lines[0].words"},
        Rejection{"word_not_an_object", "/main_vocal_lines/0/words/1", 17, Code::WrongType,
                  "main_vocal_lines[0].words[1]"},
        Rejection{"word_start_missing", "/main_vocal_lines/0/words/1/s", std::nullopt, Code::Missing,
                  "main_vocal_lines[0].words[1].s"},
        Rejection{"word_third_value_text", "/main_vocal_lines/0/words/0/c", "0.9", Code::WrongType,
                  "main_vocal_lines[0].words[0].c"},
        Rejection{"secondary_main_clip_missing", "/secondary_mains/0/to_clip_id", std::nullopt, Code::Missing,
                  "secondary_mains[0].to_clip_id"},
        Rejection{"secondary_main_transition_text", "/secondary_mains/0/is_transition", "false", Code::WrongType,
                  "secondary_mains[0].is_transition"},
        Rejection{"secondary_main_index_text", "/secondary_mains/0/original_index", "2", Code::WrongType,
                  "secondary_mains[0].original_index"},
        Rejection{"rejected_index_missing", "/rejected_vocal_segments/0/segment_index", std::nullopt, Code::Missing,
                  "rejected_vocal_segments[0].segment_index"},
        Rejection{"rejected_clip_number", "/rejected_vocal_segments/0/clip_id", 5, Code::WrongType,
                  "rejected_vocal_segments[0].clip_id"}),
    [](const auto& info) { return std::string(info.param.name); });

// A list long enough to be read in several ranges side by side.
constexpr int kLongListSize = 2400;

// Builds 2400 copies of kSegment that can be told apart. compseg_index equals the position, so a
// section out of place is noticed, and the clip id cycles through seven values: section 1300 gets
// "c-5", as 1300 % 7 is 5.
OrderedJson longList()
{
    OrderedJson segments = OrderedJson::array();
    for (int index = 0; index < kLongListSize; ++index) {
        OrderedJson segment = kSegment;
        segment["compseg_index"] = index;
        segment["instrumental_clip_id"] = "c-" + std::to_string(index % 7);
        segments.push_back(std::move(segment));
    }
    return OrderedJson{{"segments", std::move(segments)}};
}

// The `segments` of `json` read apart from the rest of its text, in pieces.
std::optional<MixContentUpdate::SectionsRead> readApart(const std::string& text)
{
    // simdjson may read a little past the end of its input, so the text is copied into a buffer
    // with padding. The view passed on below covers only the real text, without that padding.
    const simdjson::padded_string padded(text);
    simdjson::dom::parser parser;
    const std::vector<std::string_view> path = {"segments"};
    const std::optional<JsonArrayElements> elements =
        JsonArrayElements::find(parser, std::string_view(padded.data(), padded.size()), path);
    // Not finding the list fails the test at once. A caller that expects no value therefore still
    // requires the list to be found, and the refusal has to come from listFromElements.
    if (!elements) {
        ADD_FAILURE() << "no segments found";
        return std::nullopt;
    }
    JsonArrayPieces pieces;
    // There are three outcomes: no value when the list cannot be read apart, an error when a
    // section fails to decode, or the sections. The buffer and the parser end with this function,
    // after the read is complete.
    return MixSegmentView::listFromElements("segments", *elements, pieces);
}

TEST(MixSegmentView, ALongListKeepsItsOrder)
{
    const JsonDocument document = parsedJson(longList());
    JsonObjectReader reader(document.root().get_object().value_unsafe());
    const QList<MixSegmentView> segments =
        MixSegmentView::listFromJson(reader, "segments", reader.requiredArray("segments"));
    ASSERT_FALSE(reader.failed()) << reader.error().message();
    ASSERT_EQ(segments.size(), kLongListSize);
    // ASSERT stops at the first section that is wrong, where EXPECT could report thousands.
    for (int index = 0; index < kLongListSize; ++index) {
        const MixSegmentView& segment = segments[index];
        ASSERT_EQ(segment.compsegIndex, index);
        ASSERT_EQ(segment.instrumentalClipId, QStringLiteral("c-%1").arg(index % 7)) << index;
        ASSERT_EQ(segment.mainVocalLines.first().text, "hello there") << index;
        ASSERT_EQ(segment.mainVocalLines.first().words.size(), 2) << index;
    }
    // The same list goes through the other reader as text. Comparing whole lists also covers the
    // fields that the loop above does not look at.
    const std::optional<MixContentUpdate::SectionsRead> apart = readApart(longList().dump());
    ASSERT_TRUE(apart.has_value() && apart->ok());
    EXPECT_TRUE(apart->value() == segments) << "read apart in pieces, the list is the one read whole";
}

// A long mix's directory is read on another thread while its sections are;
// what either side finds reaches the update.
TEST(MixSegmentView, ALongMixReadsItsDirectoryBesideItsSections)
{
    // The bad title of c-2 is there to show that a problem found while reading the directory still
    // reaches the update, next to the good entry c-1.
    OrderedJson json = longList();
    json["clip_directory"] = OrderedJson::parse(R"({"c-1": {"title": "One"}, "c-2": {"title": 7}})");
    const JsonDocument whole = parsedJson(json);
    const Expected<MixContentUpdate, DecodeError> update = MixContentUpdate::fromJson(whole.root().get_object().value_unsafe());
    ASSERT_TRUE(update.ok()) << update.error().message();
    ASSERT_EQ(update->segments->size(), kLongListSize);
    EXPECT_EQ(update->segments->last().compsegIndex, kLongListSize - 1);
    ASSERT_TRUE(update->clipDirectory.has_value());
    EXPECT_EQ(update->clipDirectory->value(QStringLiteral("c-1")).item.title(), QStringLiteral("One"));
    // An unreadable directory entry is reported beside the sections and does not refuse the mix.
    ASSERT_TRUE(update->unreadableClipEntry.has_value());
    EXPECT_EQ(update->unreadableClipEntry->field, "clip_directory.c-2.title");

    // A bad section does refuse it: the update fails with the section's path, even though the
    // directory in the same block has a problem of its own.
    const JsonDocument broken = parsedJson(changed(json, "/segments/1300/bpm", "fast"));
    const Expected<MixContentUpdate, DecodeError> refused = MixContentUpdate::fromJson(broken.root().get_object().value_unsafe());
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().field, "segments[1300].bpm");
}

// Like Rejection, but with several changes per row, so that a list can fail in more than one
// place.
struct LongListRejection {
    const char* name;
    std::vector<std::pair<std::string, OrderedJson>> breaks;  // pointer, value put there
    DecodeError::Code code;
    std::string field;
};

class MixSegmentViewLongListRejects : public ::testing::TestWithParam<LongListRejection> {};

// Wherever the ranges fall, the failure named is the first section's.
TEST_P(MixSegmentViewLongListRejects, NamesTheFirstFailingSection)
{
    const LongListRejection& c = GetParam();
    OrderedJson json = longList();
    // Each change is applied to the result of the one before, so all of them are present in the
    // list that is decoded.
    for (const auto& [pointer, value] : c.breaks)
        json = changed(json, pointer, value);
    const JsonDocument document = parsedJson(json);
    JsonObjectReader reader(document.root().get_object().value_unsafe());
    const QList<MixSegmentView> segments =
        MixSegmentView::listFromJson(reader, "segments", reader.requiredArray("segments"));
    ASSERT_TRUE(reader.failed());
    // A failed list comes back empty, so no caller can use the sections that decoded before the
    // failure.
    EXPECT_TRUE(segments.isEmpty());
    EXPECT_EQ(reader.error().code, c.code);
    EXPECT_EQ(reader.error().field, c.field);

    // The list read in pieces must report the same code and field as the whole read, whichever
    // piece meets its failure first.
    const std::optional<MixContentUpdate::SectionsRead> apart = readApart(json.dump());
    ASSERT_TRUE(apart.has_value());
    ASSERT_FALSE(apart->ok()) << "read apart, the list fails the same way";
    EXPECT_EQ(apart->error().code, c.code);
    EXPECT_EQ(apart->error().field, c.field);
}

// A piece of the list that is not valid JSON is no list: the caller parses
// the text whole and reports what the parser finds.
TEST(MixSegmentView, ALongListWithABrokenSectionIsNotReadApart)
{
    OrderedJson json = longList();
    // OrderedJson cannot hold invalid JSON, so a marker is written first and broken later in the
    // dumped text.
    json["segments"][1700]["segment_type"] = "BROKEN";
    std::string text = json.dump();
    const std::size_t at = text.find(R"("BROKEN")");
    ASSERT_NE(at, std::string::npos);
    // The marker is 8 characters with its quotes. What replaces it is the bare word tru, which is
    // no JSON literal, so the text becomes invalid inside section 1700 while the list around it
    // keeps its brackets and commas.
    text.replace(at, 8, "tru");
    // The result is no value, not a decode error, which tells the caller to take the other route.
    EXPECT_FALSE(readApart(text).has_value());
}

// The second row lists the break in section 2100 before the one in section 700, yet 700 must be
// named: position in the list decides, not the order of the changes or how deep the bad value
// lies. The first row fails near the end, after 2299 good sections.
INSTANTIATE_TEST_SUITE_P(
    Decoders, MixSegmentViewLongListRejects,
    ::testing::Values(
        LongListRejection{"a_late_section", {{"/segments/2299/bpm", "fast"}}, Code::WrongType, "segments[2299].bpm"},
        LongListRejection{"the_earlier_of_two",
                          {{"/segments/2100/bpm", "fast"}, {"/segments/700/main_vocal_lines/0/words/1/e", "late"}},
                          Code::WrongType,
                          "segments[700].main_vocal_lines[0].words[1].e"},
        LongListRejection{"a_section_that_is_no_object", {{"/segments/1300", 5}}, Code::WrongType, "segments[1300]"}),
    [](const auto& info) { return std::string(info.param.name); });

// Index fields accept reals and cut them toward zero, so -2.7 gives -2 and 4.5 gives 4. In the
// other direction a field that holds a real number accepts an integer, so 8 reads as 8.0.
TEST(MixSegmentView, WholeNumbersTruncateRealsAndNumbersTakeIntegers)
{
    OrderedJson json = kSegment;
    json["compseg_index"] = 3.0;
    json["start_downbeat"] = 8;
    json["main_vocal_lines"][0]["line_index"] = -2.7;
    json["rejected_vocal_segments"][0]["segment_index"] = 4.5;
    json["secondary_mains"][0]["original_index"] = 1.0;
    const auto decoded = decodeSegment(json);
    ASSERT_TRUE(decoded.ok()) << decoded.error().message();
    EXPECT_EQ(decoded->compsegIndex, 3);
    EXPECT_EQ(decoded->startDownbeat, 8.0);
    EXPECT_EQ(decoded->mainVocalLines.first().lineIndex, -2);
    EXPECT_EQ(decoded->rejectedVocalSegments.first().segmentIndex, 4);
    EXPECT_EQ(decoded->secondaryMains.first().originalIndex, 1);
}

TEST(MixSegmentView, SeamIsLenientExceptForItsBaseRating)
{
    OrderedJson json = kSegment;
    // Ratings and thresholds that are not objects become empty maps, and a rated of 1 reads as
    // false. base_rating is left out here and becomes 0.0; given as text it would fail the
    // section, as the seam_base_rating_text row shows.
    json["seam"] = OrderedJson::parse(R"({"ratings": [1, 2], "rated": 1, "thresholds": "none"})");
    const auto decoded = decodeSegment(json);
    ASSERT_TRUE(decoded.ok()) << decoded.error().message();
    const SeamView& seam = *decoded->seam;
    EXPECT_TRUE(seam.ratings.isEmpty());
    EXPECT_TRUE(seam.thresholds.isEmpty());
    EXPECT_EQ(seam.baseRating, 0.0);
    EXPECT_FALSE(seam.rated);

    // Having no seam is a success that holds no value, so value() can be called and gives an empty
    // optional.
    EXPECT_EQ(SeamView::fromJson(std::nullopt).value(), std::nullopt);
}

// The two checks are separate, and a code may satisfy neither, as "M" does. The match is
// case-sensitive: "H" is high energy and "h" is not. A section without a code answers false to
// both.
TEST(MixSegmentView, EnergyCodes)
{
    struct Case {
        std::optional<QString> code;
        bool transitionFriendly;
        bool highEnergy;
    };
    const Case cases[] = {
        {"0", true, false}, {"L", true, false}, {"H", false, true},
        {"M", false, false}, {"h", false, false}, {std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.value_or("none").toStdString());
        MixSegmentView segment;
        segment.segmentType = c.code;
        EXPECT_EQ(segment.isTransitionFriendly(), c.transitionFriendly);
        EXPECT_EQ(segment.isHighEnergy(), c.highEnergy);
    }
}

}  // namespace
