/*
 * Checks the JSON layer from text to typed values and back: parse gives a JsonDocument,
 * JsonObjectReader::of wraps its root, typed reads take members out, and JsonWriter prints an
 * OrderedJson. Two kinds of failure are covered: parse and of() report theirs in the result, while
 * a reader stores the first failed required read and goes on accepting calls.
 */
#include "utils/json_document.h"
#include "utils/json_object_reader.h"
#include "utils/json_writer.h"

#include <gtest/gtest.h>
#include <simdjson.h>
#include <nlohmann/json.hpp>

namespace {

// The expectation does not stop the helper, so the dereference depends on the root being an
// object. The returned reader still points into the document, which has to outlive it; a temporary
// document would not do.
JsonObjectReader readerOf(const JsonDocument& document, std::string path = {})
{
    auto reader = JsonObjectReader::of(document.root(), std::move(path));
    EXPECT_TRUE(reader.ok());
    return *reader;
}

TEST(JsonLayer, KeyOrderIsKeptOnReadAndWrite)
{
    const JsonDocument document = JsonDocument::parse(R"({"zeta":1,"alpha":2,"mid":3})");
    ASSERT_TRUE(document.ok());
    std::vector<std::string> keys;
    const simdjson::dom::object root = document.root().get_object().value_unsafe();
    for (const auto member : root)
        keys.emplace_back(member.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid"}));

    // OrderedJson keeps the order of insertion, so the printed text follows these assignments. The
    // bpm is stored as a double and prints as 12.0, while client_seq is an integer and prints as
    // 0.
    OrderedJson frame = OrderedJson::object();
    frame["action"] = "get_mix_status";
    frame["request_id"] = "c1";
    frame["client_seq"] = 0;
    frame["bpm"] = 12.0;
    EXPECT_EQ(JsonWriter::compact(frame), R"({"action":"get_mix_status","request_id":"c1","client_seq":0,"bpm":12.0})");
}

TEST(JsonLayer, IntegersAndRealsStayApart)
{
    const JsonDocument document = JsonDocument::parse(R"({"whole":12,"real":12.0,"neg":-2.7,"text":"12"})");
    JsonObjectReader reader = readerOf(document);
    EXPECT_EQ(reader.requiredInt("whole"), 12);
    EXPECT_FALSE(reader.failed());
    EXPECT_EQ(reader.requiredNumber("real"), 12.0);
    // A whole-number read accepts a real and cuts it towards zero: -2.7 gives -2, where rounding
    // would give -3.
    EXPECT_EQ(reader.requiredWholeNumber("neg"), -2);
    // The optional reads treat a wrong type like an absent value and record no failure, so the
    // reader is still unfailed for the required read below.
    EXPECT_EQ(reader.optionalInt("real"), std::nullopt);
    EXPECT_EQ(reader.optionalNumber("text"), std::nullopt);
    EXPECT_FALSE(reader.failed());

    // 12.0 is a real in the JSON text, so an integer read refuses it even though its value is
    // whole.
    reader.requiredInt("real");
    ASSERT_TRUE(reader.failed());
    EXPECT_EQ(reader.error().code, DecodeError::Code::WrongType);
    EXPECT_EQ(reader.error().message(), "real has the wrong type (expected integer, got real)");
}

TEST(JsonLayer, ErrorsNameTheFieldPath)
{
    struct Case {
        const char* name;
        const char* json;
        DecodeError::Code code;
        std::string field;
    };
    const Case cases[] = {
        {"missing", R"({"segment":{}})", DecodeError::Code::Missing, "reply.segment.id"},
        {"null_is_missing", R"({"segment":{"id":null}})", DecodeError::Code::Missing, "reply.segment.id"},
        {"wrong_type", R"({"segment":{"id":7}})", DecodeError::Code::WrongType, "reply.segment.id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JsonDocument document = JsonDocument::parse(c.json);
        JsonObjectReader reply = readerOf(document, "reply");
        // The nested reader knows nothing of its parent, so the full path is handed to it: "reply"
        // and "segment" here, to which a failed read adds "id".
        JsonObjectReader segment(reply.requiredObject("segment"), reply.fieldPath("segment"));
        // This read fails in all three cases. "later" is absent from all of them too, so an error
        // that overwrote the first would show up as "reply.segment.later".
        segment.requiredString("id");
        segment.requiredString("later");  // only the first error is kept
        ASSERT_TRUE(segment.failed());
        EXPECT_EQ(segment.error().code, c.code);
        EXPECT_EQ(segment.error().field, c.field);
    }
}

TEST(JsonLayer, MalformedTextAndNonObjectsAreErrors)
{
    const JsonDocument broken = JsonDocument::parse("{\"a\":");
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.error().code, DecodeError::Code::Malformed);

    // An array is well-formed JSON, so it is of() that refuses it, not parse. No member is
    // involved, and the path "frame" stands alone as the field.
    const JsonDocument array = JsonDocument::parse("[1,2]");
    const auto reader = JsonObjectReader::of(array.root(), "frame");
    ASSERT_FALSE(reader.ok());
    EXPECT_EQ(reader.error().message(), "frame has the wrong type (expected object, got array)");
}

TEST(JsonLayer, StringListsAreStrict)
{
    const JsonDocument document = JsonDocument::parse(R"({"ok":["a","b"],"mixed":["a",1]})");
    JsonObjectReader reader = readerOf(document);
    EXPECT_EQ(reader.requiredStringList("ok"), QStringList({"a", "b"}));
    // One element of the wrong type fails the whole list, and the error points at that element by
    // its index.
    reader.requiredStringList("mixed");
    ASSERT_TRUE(reader.failed());
    EXPECT_EQ(reader.error().field, "mixed[1]");
    // The lenient read still answers on a failed reader; it drops the 1 and keeps "a".
    EXPECT_EQ(reader.optionalStringList("mixed"), QStringList({"a"}));
}

}  // namespace
