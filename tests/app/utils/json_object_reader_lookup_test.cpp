/*
 * Checks three JSON helpers on small parsed documents: lookups by name on a JsonObjectReader,
 * decoding an array of objects through a callback, and the string pool. Elements and readers are
 * views into the JsonDocument, so the document stays in scope while they are used. A reader keeps
 * its failure as state, which is why failed() is asserted before error() is read.
 */
#include "utils/json_document.h"
#include "utils/json_object_array.h"
#include "utils/json_object_reader.h"
#include "utils/json_string_pool.h"

#include <gtest/gtest.h>
#include <simdjson.h>

namespace {

// Lookups start after the previous hit; any order of reads, repeats and
// absent keys must still find exactly what the object holds.
TEST(JsonObjectReaderLookup, AnyReadOrderFindsEveryMember)
{
    const JsonDocument document = JsonDocument::parse(R"({"a": 1, "b": 2, "c": 3, "d": 4, "e": 5})");
    ASSERT_TRUE(document.ok());
    // Going from "e" back to "c" makes the search wrap round to the front, and the absent "zz" and
    // "" must not spoil the reads that follow them.
    const std::vector<std::pair<std::string, std::optional<qint64>>> reads = {
        {"a", 1}, {"b", 2}, {"e", 5}, {"c", 3}, {"zz", std::nullopt}, {"c", 3},
        {"a", 1}, {"d", 4}, {"d", 4}, {"b", 2}, {"", std::nullopt},   {"e", 5},
    };
    JsonObjectReader reader(document.root().get_object().value_unsafe());
    for (const auto& [key, expected] : reads) {
        SCOPED_TRACE(key);
        EXPECT_EQ(reader.optionalInt(key), expected);
    }
    EXPECT_EQ(reader.requiredInt("c"), 3);
    // The value is dropped because the recorded failure is what counts. This reader was given no
    // path, so the field is the bare key.
    reader.requiredInt("missing");
    ASSERT_TRUE(reader.failed());
    EXPECT_EQ(reader.error().field, "missing");
}

TEST(JsonObjectReaderLookup, EmptyObjectHasNothing)
{
    const JsonDocument document = JsonDocument::parse("{}");
    JsonObjectReader reader(document.root().get_object().value_unsafe());
    EXPECT_FALSE(reader.contains("a"));
    EXPECT_EQ(reader.strictOptionalStringView("a"), std::nullopt);
    EXPECT_FALSE(reader.failed());
}

TEST(JsonObjectArray, NestedErrorsNameTheElementPath)
{
    const JsonDocument document = JsonDocument::parse(R"({"items": [{"n": 1}, 7, {"n": "x"}]})");
    // The element's reader has no path, so its error names just "n"; decodeObjectArray puts the
    // array path and index in front. value_unsafe() checks no type, so elements that are not
    // objects must be stopped before this callback.
    const auto decodeItem = [](simdjson::dom::element item) -> Expected<qint64, DecodeError> {
        JsonObjectReader reader(item.get_object().value_unsafe());
        const qint64 n = reader.requiredInt("n");
        if (reader.failed())
            return reader.error();
        return n;
    };
    JsonObjectReader reader(document.root().get_object().value_unsafe(), "reply");
    const simdjson::dom::array items = reader.requiredArray("items");

    // The copy takes the first failure, which leaves the original unfailed for the second decode
    // below.
    JsonObjectReader skipping = reader;
    // Skip passes over the 7 but still counts it, so the string "x" is reported at index 2. One
    // bad element empties the whole result, although the first one decodes to 1.
    EXPECT_TRUE(decodeObjectArray<qint64>(skipping, "items", items, decodeItem, NonObjectElements::Skip).isEmpty());
    ASSERT_TRUE(skipping.failed());
    EXPECT_EQ(skipping.error().field, "reply.items[2].n");

    // Without Skip the 7 is itself the error, and the path has no ".n" because no member was read.
    EXPECT_TRUE(decodeObjectArray<qint64>(reader, "items", items, decodeItem).isEmpty());
    ASSERT_TRUE(reader.failed());
    EXPECT_EQ(reader.error().field, "reply.items[1]");
    EXPECT_EQ(reader.error().code, DecodeError::Code::WrongType);
}

TEST(JsonStringPool, RepeatsShareOneText)
{
    const JsonDocument document = JsonDocument::parse(R"(["clip-1", "clip-2", "clip-1", "clip-1"])");
    const simdjson::dom::array texts = document.root().get_array().value_unsafe();
    JsonStringPool pool;
    QList<QString> pooled;
    for (simdjson::dom::element text : texts)
        pooled.append(pool.text(text.get_string().value_unsafe()));
    EXPECT_EQ(pooled, (QList<QString>{"clip-1", "clip-2", "clip-1", "clip-1"}));
    // isSharedWith looks at the storage behind the text, so two separate but equal strings would
    // fail here.
    EXPECT_TRUE(pooled[0].isSharedWith(pooled[2]));
    EXPECT_TRUE(pooled[0].isSharedWith(pooled[3]));
    EXPECT_FALSE(pooled[0].isSharedWith(pooled[1]));
    EXPECT_EQ(pool.text(std::optional<std::string_view>()), std::nullopt);
}

}  // namespace
