#include "utils/json_array_elements.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct ElementsCase {
    const char* name;
    std::string text;
    std::vector<std::string_view> path;
    std::optional<std::vector<std::string>> elements;  // none: the text is not of that shape
};

// The text scanned whole, and in chunks as small as the text allows, so
// that chunks end in every place a chunk can end.
constexpr std::size_t kChunkSizes[] = {JsonArrayElements::kChunkBytes, 1, 9};

std::optional<JsonArrayElements> findIn(const simdjson::padded_string& text, const std::vector<std::string_view>& path,
                                        simdjson::dom::parser& parser, std::size_t chunkBytes)
{
    return JsonArrayElements::find(parser, std::string_view(text.data(), text.size()), path, chunkBytes);
}

// The elements found are the array a parser of the whole text finds: its elements, in order.
void expectTheParsersElements(const ElementsCase& c, const simdjson::padded_string& text, const JsonArrayElements& found)
{
    std::vector<std::string> texts;
    for (std::size_t index = 0; index < found.elements.size(); ++index)
        texts.emplace_back(found.elementText(index));
    EXPECT_EQ(texts, *c.elements);
    EXPECT_EQ(c.text[found.open], '[');
    EXPECT_EQ(c.text[found.close], ']');

    // The same array as a parser of the whole text finds it: its elements, in order.
    simdjson::dom::parser whole;
    simdjson::dom::element at = whole.parse(text).value();
    for (const std::string_view key : c.path)
        at = at[key].value();
    const simdjson::dom::array array = at.get_array().value();
    ASSERT_EQ(array.size(), texts.size());
    std::size_t index = 0;
    for (const simdjson::dom::element element : array) {
        simdjson::dom::parser alone;
        EXPECT_EQ(simdjson::to_string(alone.parse(texts[index]).value()), simdjson::to_string(element)) << index;
        ++index;
    }
}

class JsonArrayElementsFind : public ::testing::TestWithParam<ElementsCase> {};

TEST_P(JsonArrayElementsFind, FindsEachElementOfTheArrayAtThePathAsAParserWould)
{
    const ElementsCase& c = GetParam();
    const simdjson::padded_string text(c.text);
    simdjson::dom::parser parser;
    for (const std::size_t chunkBytes : kChunkSizes) {
        const std::optional<JsonArrayElements> found = findIn(text, c.path, parser, chunkBytes);
        ASSERT_EQ(found.has_value(), c.elements.has_value()) << "chunks of " << chunkBytes;
        if (found)
            expectTheParsersElements(c, text, *found);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonArrayElementsFind,
    ::testing::Values(
        ElementsCase{"brackets_quotes_and_escapes_inside_elements",
                     R"({"a":1,"m":{"x":[1,2],"s":[{"k":"]"}, [3,{"y":"}"}],"str\"[" ,7, true ,null,-1.5e3]},"s":[9]})",
                     {"m", "s"},
                     std::vector<std::string>{R"({"k":"]"})", R"([3,{"y":"}"}])", R"("str\"[")", "7", "true", "null",
                                              "-1.5e3"}},
        ElementsCase{"white_space_around_everything", " { \"m\" : { \"s\" : [ {} ,\n[ ] , 2 ] } } ", {"m", "s"},
                     std::vector<std::string>{"{}", "[ ]", "2"}},
        ElementsCase{"an_empty_array", R"({"m":{"s":[ ]}})", {"m", "s"}, std::vector<std::string>{}},
        ElementsCase{"the_path_from_the_root_not_a_deeper_one", R"({"s":{"m":{"s":[1]}},"m":{"s":[2]}})",
                     {"m", "s"}, std::vector<std::string>{"2"}},
        ElementsCase{"a_key_inside_a_string_is_no_key", R"({"note":"\"m\":{\"s\":[0]}","m":{"s":[5]}})",
                     {"m", "s"}, std::vector<std::string>{"5"}},
        ElementsCase{"the_first_of_two_keys_of_a_name", R"({"m":{"s":[1]},"m":{"s":[2]}})", {"m", "s"},
                     std::vector<std::string>{"1"}},
        ElementsCase{"a_one_key_path", R"({"s":[[1],[2]]})", {"s"}, std::vector<std::string>{"[1]", "[2]"}},
        ElementsCase{"no_such_member", R"({"m":{"t":[1]}})", {"m", "s"}, std::nullopt},
        ElementsCase{"a_member_that_is_no_array", R"({"m":{"s":{"0":1}}})", {"m", "s"}, std::nullopt},
        ElementsCase{"a_path_through_an_array", R"({"m":[{"s":[1]}]})", {"m", "s"}, std::nullopt},
        ElementsCase{"an_escaped_key_on_the_way", R"({"m":{"\u0073":[1],"s":[2]}})", {"m", "s"}, std::nullopt},
        ElementsCase{"a_root_that_is_no_object", R"([{"m":{"s":[1]}}])", {"m", "s"}, std::nullopt},
        ElementsCase{"chunk_ends_inside_strings",
                     R"({"m":{"s":[{"t":"x},{y"},{"t":"},{\"},{"},{"u":"\\"},{"v":[{},{}]}]}})", {"m", "s"},
                     std::vector<std::string>{R"({"t":"x},{y"})", R"({"t":"},{\"},{"})", R"({"u":"\\"})",
                                              R"({"v":[{},{}]})"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Texts a parser would refuse are not of the shape either, or are found only
// up to where they break: the parse of each piece then refuses them.
TEST(JsonArrayElements, ABrokenTextIsNotOfTheShape)
{
    for (const std::string text : {R"({"m":{"s":[1,2})", R"({"m":{"s":[1,"open]}})", R"({"m":{"s":[1,2)",
                                    R"({"m" {"s":[1]}})", R"({"m":{"s":[1 2]}})"}) {
        const simdjson::padded_string padded(text);
        simdjson::dom::parser parser;
        for (const std::size_t chunkBytes : kChunkSizes)
            EXPECT_FALSE(findIn(padded, {"m", "s"}, parser, chunkBytes).has_value()) << text << " " << chunkBytes;
    }
}

// A long text is scanned a chunk at a time: the parser grows to a chunk, not to the text.
TEST(JsonArrayElements, ALongTextKeepsTheParserToTheSizeOfAChunk)
{
    std::string text = R"({"m":{"s":[)";
    for (int index = 0; index < 60000; ++index)
        text += std::string(index > 0 ? "," : "") + R"({"i":)" + std::to_string(index) + R"(,"t":"a},{b"})";
    text += "]}}";
    const simdjson::padded_string padded(text);
    simdjson::dom::parser parser;
    const std::optional<JsonArrayElements> found = findIn(padded, {"m", "s"}, parser, JsonArrayElements::kChunkBytes);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->elements.size(), 60000U);
    EXPECT_EQ(found->elementText(59999), R"({"i":59999,"t":"a},{b"})");
    EXPECT_GT(text.size(), 4 * JsonArrayElements::kChunkBytes);
    EXPECT_LT(parser.capacity(), 2 * JsonArrayElements::kChunkBytes);
}

}  // namespace
