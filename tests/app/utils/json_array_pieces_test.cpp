#include "utils/json_array_elements.h"
#include "utils/json_array_pieces.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

// The elements of `{"items":[...]}` as found in its text.
struct FoundItems {
    simdjson::padded_string text;
    simdjson::dom::parser parser;
    std::optional<JsonArrayElements> elements;

    explicit FoundItems(const std::string& json)
        : text(json)
    {
        const std::vector<std::string_view> path = {"items"};
        elements = JsonArrayElements::find(parser, std::string_view(text.data(), text.size()), path);
        EXPECT_TRUE(elements.has_value());
    }
};

std::string itemsOf(int count, const std::string& first = {})
{
    std::string json = R"({"items":[)";
    for (int index = 0; index < count; ++index)
        json += (index > 0 ? "," : "") + (index == 0 && !first.empty() ? first : std::to_string(index));
    return json + "]}";
}

// Every element reaches the reader once, at its own index, whichever thread
// reads its piece; a piece that is not valid JSON fails the read.
TEST(JsonArrayPieces, ReadsEveryElementOnceAtItsIndexAndRefusesABrokenPiece)
{
    for (const std::size_t workers : {1U, 4U}) {
        FoundItems found(itemsOf(1000));
        JsonArrayPieces pieces;
        std::mutex lock;
        std::vector<int> seen(1000, -1);
        const bool read = pieces.read(*found.elements, 16, workers,
                                      [&](simdjson::dom::array piece, std::size_t first, std::size_t) {
                                          std::size_t index = first;
                                          for (const simdjson::dom::element item : piece) {
                                              const std::lock_guard guard(lock);
                                              ASSERT_EQ(seen[index], -1) << index;
                                              seen[index++] = int(item.get_int64().value());
                                          }
                                      });
        ASSERT_TRUE(read);
        for (int index = 0; index < 1000; ++index)
            ASSERT_EQ(seen[std::size_t(index)], index) << "with " << workers << " workers";
    }

    FoundItems broken(itemsOf(100, "tru"));
    JsonArrayPieces pieces;
    EXPECT_FALSE(pieces.read(*broken.elements, 16, 1, [](simdjson::dom::array, std::size_t, std::size_t) {}));
}

// A thread that grew for an outsized element lets its buffers go once its
// range is read, even when the range's last piece was a small one.
TEST(JsonArrayPieces, LetsGoOfWhatAnOutsizedElementGrew)
{
    FoundItems found(itemsOf(100, '"' + std::string(std::size_t(3) << 20, 'x') + '"'));
    JsonArrayPieces pieces;
    ASSERT_TRUE(pieces.read(*found.elements, 16, 1, [](simdjson::dom::array, std::size_t, std::size_t) {}));
    EXPECT_LT(pieces.retainedBytes(), std::size_t(1) << 20);

    FoundItems small(itemsOf(100));
    ASSERT_TRUE(pieces.read(*small.elements, 16, 1, [](simdjson::dom::array, std::size_t, std::size_t) {}));
    EXPECT_GT(pieces.retainedBytes(), 0U) << "a thread keeps what ordinary pieces need";
}

}  // namespace
