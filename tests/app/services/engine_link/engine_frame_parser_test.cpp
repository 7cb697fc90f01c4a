/*
 * Feeds JSON frames to EngineFrameParser and checks when an array with a registered reader is
 * taken apart from the rest of the frame. The reader writes what it was given into a shared log;
 * the test then asks the frame for the reader's answer and for what the document still holds. A
 * large frame whose reader answers leaves an empty array behind, while the parameterised cases
 * keep the array in the document or have none. The last test compares the error of a broken frame
 * with that of a parse without readers.
 */
#include "services/engine_link/engine_frame_parser.h"
#include "services/engine_link/frame_decoders.h"
#include "utils/json_array_elements.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// What an array reader was given.
struct ReaderLog {
    int calls = 0;
    std::vector<std::string> elements;
    std::string holderName;  // the `name` beside the array
};

// Registers a reader of `content.items` that keeps the elements' texts and
// answers their count, or answers nothing.
FrameDecoders::Snapshot itemsReader(FrameDecoders& decoders, const std::shared_ptr<ReaderLog>& log, bool answers = true)
{
    // The lambda holds its own share of the log, so the log lives as long as the reader does. The
    // answer travels as a std::any, and the tests ask for it by its type, std::size_t.
    decoders.setArrayReader({"content", "items"},
                            [log, answers](const JsonArrayElements& elements, JsonArrayPieces&,
                                           simdjson::dom::object holder) -> std::any {
                                ++log->calls;
                                for (std::size_t index = 0; index < elements.elements.size(); ++index)
                                    log->elements.emplace_back(elements.elementText(index));
                                std::string_view name;
                                if (holder["name"].get_string().get(name) == simdjson::SUCCESS)
                                    log->holderName = name;
                                // An empty std::any counts as no answer: the reader has run, yet
                                // the array has to stay in the document.
                                if (!answers)
                                    return {};
                                return elements.elements.size();
                            });
    return decoders.snapshot();
}

// Gives the same text for the same index, so a test can compare an element with it byte by byte.
// Item 0 is 1016 bytes long: 14 before the padding, 1000 of padding and 2 to close.
std::string item(int index)
{
    return R"({"i":)" + std::to_string(index) + R"(,"pad":")" + std::string(1000, 'p') + R"("})";
}

// A frame whose `content.items` holds `count` items of about a kilobyte.
std::string frameText(int count, const std::string& after = R"({"k":[1,2]})")
{
    // `name` stands before the array, `after` and `last` behind it, so a test can see that both
    // sides survive when the array is taken out. 1100 items make about 1.12 MB, 20 items about 20
    // KB.
    std::string text = R"({"event":"update","content":{"name":"n","items":[)";
    for (int index = 0; index < count; ++index)
        text += (index > 0 ? "," : "") + item(index);
    return text + R"(],"after":)" + after + R"(},"last":true})";
}

TEST(EngineFrameParserArrayApart, ALargeFramesArrayIsReadApartAndItsDocumentHoldsItEmpty)
{
    FrameDecoders decoders;
    const auto log = std::make_shared<ReaderLog>();
    const FrameDecoders::Snapshot snapshot = itemsReader(decoders, log);
    EngineFrameParser parser;
    const Expected<EngineFrame, DecodeError> frame = parser.parse(QString::fromStdString(frameText(1100)), snapshot);
    ASSERT_TRUE(frame) << frame.error().message();

    ASSERT_EQ(log->calls, 1);
    ASSERT_EQ(log->elements.size(), 1100U);
    EXPECT_EQ(log->elements.front(), item(0));
    EXPECT_EQ(log->elements.back(), item(1099));
    EXPECT_EQ(log->holderName, "n") << "the reader reads the object that holds the array";
    ASSERT_NE(frame->readApart<std::size_t>(), nullptr);
    EXPECT_EQ(*frame->readApart<std::size_t>(), 1100U);
    const EngineFrame copy = *frame;
    EXPECT_NE(copy.readApart<std::size_t>(), nullptr) << "a copy shares it";

    const std::optional<EngineFrame> content = frame->memberFrame("content");
    ASSERT_TRUE(content);
    EXPECT_EQ(content->text("name"), QStringLiteral("n"));
    // The elements are gone but the member stays, as an empty array, and what follows it keeps its
    // value.
    EXPECT_EQ(simdjson::to_string(content->member("items").value()), "[]");
    EXPECT_EQ(simdjson::to_string(content->member("after").value()), R"({"k":[1,2]})");
    EXPECT_TRUE(frame->isTrue("last"));
    EXPECT_EQ(frame->text("event"), QStringLiteral("update"));

    // The parser goes on as before with the next frame.
    const Expected<EngineFrame, DecodeError> next = parser.parse(QStringLiteral(R"({"event":"tick"})"), snapshot);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->text("event"), QStringLiteral("tick"));
}

struct WholeCase {
    const char* name;
    std::string text;
    bool readerAnswers;
    int readerCalls;
    std::size_t items;  // in the document
};

class EngineFrameParserParsedWhole : public ::testing::TestWithParam<WholeCase> {};

TEST_P(EngineFrameParserParsedWhole, KeepsTheArrayInTheDocument)
{
    const WholeCase& c = GetParam();
    FrameDecoders decoders;
    const auto log = std::make_shared<ReaderLog>();
    const FrameDecoders::Snapshot snapshot = itemsReader(decoders, log, c.readerAnswers);
    EngineFrameParser parser;
    const Expected<EngineFrame, DecodeError> frame = parser.parse(QString::fromStdString(c.text), snapshot);
    ASSERT_TRUE(frame) << frame.error().message();
    EXPECT_EQ(log->calls, c.readerCalls);
    EXPECT_EQ(frame->readApart<std::size_t>(), nullptr);
    // Stays 0 when `content` or its `items` is missing, as in the chunk frame, where the array is
    // mere text inside a string.
    std::size_t items = 0;
    const std::optional<EngineFrame> content = frame->memberFrame("content");
    if (content && content->member("items")) {
        simdjson::dom::array array;
        ASSERT_EQ(content->member("items")->get_array().get(array), simdjson::SUCCESS);
        items = array.size();
    }
    EXPECT_EQ(items, c.items);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, EngineFrameParserParsedWhole,
    ::testing::Values(WholeCase{"a_small_frame", frameText(20), true, 0, 20},
                      WholeCase{"a_reader_that_answers_nothing", frameText(1100), false, 1, 1100},
                      WholeCase{"a_frame_without_the_array",
                                R"({"event":"update","content":{"things":[)" + item(0) + "," + item(1) + R"(],"pad":")"
                                    + std::string(EngineFrameParser::kReadApartBytes, 'x') + R"("}})",
                                true, 0, 0},
                      WholeCase{"the_array_only_inside_a_string",
                                R"({"chunk_of":"r-1","data":")" + [] {
                                    // Each quote gets a backslash in front, which moves it to at +
                                    // 1. The search goes on at at + 2, or it would find the same
                                    // quote for ever: `{"e` has its quote at 1, becomes `{\"e`,
                                    // and the search resumes at 3.
                                    std::string escaped = frameText(1100);
                                    for (std::size_t at = escaped.find('"'); at != std::string::npos;
                                         at = escaped.find('"', at + 2))
                                        escaped.insert(at, 1, '\\');
                                    return escaped;
                                }() + R"("})",
                                true, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A text broken outside the array fails as it would parsed whole.
TEST(EngineFrameParserArrayApart, ABrokenLargeFrameFailsAsItWouldParsedWhole)
{
    // A brace closes the inner array of `after`, so `items` itself is whole and the break comes
    // behind it.
    const QString broken = QString::fromStdString(frameText(1100, R"({"k":[1,2}x)"));
    FrameDecoders decoders;
    const auto log = std::make_shared<ReaderLog>();
    EngineFrameParser apart;
    const Expected<EngineFrame, DecodeError> failed = apart.parse(broken, itemsReader(decoders, log));
    EngineFrameParser whole;
    // Without a snapshot this parse is given no reader, so its error is the one the other parse
    // must match in code and detail.
    const Expected<EngineFrame, DecodeError> expected = whole.parse(broken);
    ASSERT_FALSE(expected);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, expected.error().code);
    EXPECT_EQ(failed.error().detail, expected.error().detail);
}

}  // namespace
