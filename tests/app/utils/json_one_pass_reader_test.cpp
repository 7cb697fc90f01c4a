#include "utils/json_document.h"
#include "utils/json_object_reader.h"
#include "utils/json_one_pass_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace {

enum Key : std::size_t { A, B, C, KeyCount };
using Reader = JsonOnePassReader<KeyCount>;
constexpr Reader::Keys kKeys = {"a", "b", "c"};

// What one read gave: its value printed, and the error it recorded.
struct Outcome {
    std::string value;
    std::optional<DecodeError> error;
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& outcome, std::ostream* out)
{
    *out << outcome.value;
    if (outcome.error)
        *out << " / " << outcome.error->message();
}

template <typename T>
std::string printed(const T& value)
{
    std::ostringstream out;
    if constexpr (std::is_same_v<T, simdjson::dom::array>)
        out << "array of " << value.size();
    else if constexpr (std::is_same_v<T, simdjson::dom::object>)
        out << "object of " << value.size();
    else if constexpr (std::is_same_v<T, simdjson::dom::element>)
        out << "object of " << value.get_object().value_unsafe().size();
    else
        out << value;
    return out.str();
}

template <typename T>
std::string printed(const std::optional<T>& value)
{
    return value ? printed(*value) : std::string("none");
}

// The same read through each reader: by name on a `JsonObjectReader`, by key on the one-pass one.
struct Read {
    const char* name;
    std::function<std::string(JsonObjectReader&, std::string_view)> byName;
    std::function<std::string(Reader&, Key)> byKey;
};

template <typename ReadBoth>
Read both(const char* name, ReadBoth read)
{
    return {name, read, read};
}

const std::vector<Read>& reads()
{
    static const std::vector<Read> all = {
        both("requiredStringView", [](auto& r, auto k) { return printed(r.requiredStringView(k)); }),
        both("requiredNumber", [](auto& r, auto k) { return printed(r.requiredNumber(k)); }),
        both("requiredWholeNumber", [](auto& r, auto k) { return printed(r.requiredWholeNumber(k)); }),
        both("requiredBool", [](auto& r, auto k) { return printed(r.requiredBool(k)); }),
        // A failed read gives an empty array, which has no size to print.
        both("requiredArray",
             [](auto& r, auto k) {
                 const auto array = r.requiredArray(k);
                 return r.failed() ? std::string("failed") : printed(array);
             }),
        both("strictOptionalStringView", [](auto& r, auto k) { return printed(r.strictOptionalStringView(k)); }),
        both("strictOptionalNumber", [](auto& r, auto k) { return printed(r.strictOptionalNumber(k)); }),
        both("strictOptionalWholeNumber", [](auto& r, auto k) { return printed(r.strictOptionalWholeNumber(k)); }),
        both("strictOptionalArray", [](auto& r, auto k) { return printed(r.strictOptionalArray(k)); }),
        both("strictOptionalObject", [](auto& r, auto k) { return printed(r.strictOptionalObject(k)); }),
    };
    return all;
}

// Every read of every listed key, on objects with values of each type, in
// any member order, with unknown and repeated keys (the first one counts),
// read in either order: the one-pass reader gives what the searching reader
// gives, value and first error alike.
TEST(JsonOnePassReader, ReadsAsTheSearchingReaderDoes)
{
    const std::vector<std::string> objects = {
        R"({"a": "text", "b": 2, "c": 2.75})",
        R"({"c": true, "b": [1, 2], "a": {"x": 1}})",
        R"({"a": null, "z": 1, "c": 1e300})",
        R"({"b": -4.9, "b": "second", "a": 18446744073709551615})",
        R"({"zz": "a", "c": null, "a": false, "b": {}})",
        R"({})",
    };
    for (const std::string& text : objects) {
        const JsonDocument document = JsonDocument::parse(text);
        ASSERT_TRUE(document.ok()) << text;
        const simdjson::dom::object object = document.root().get_object().value_unsafe();
        for (const Read& read : reads()) {
            for (const std::vector<Key>& order : {std::vector{A, B, C}, std::vector{C, B, A}}) {
                JsonObjectReader searching(object);
                Reader onePass(object, kKeys);
                for (const Key key : order) {
                    SCOPED_TRACE(text + " " + read.name + " " + std::string(kKeys[key]));
                    // Once a read has failed, the decoder returns the error and no value counts.
                    const bool valueCounts = !searching.failed();
                    const std::string searched = read.byName(searching, kKeys[key]);
                    const std::string passed = read.byKey(onePass, key);
                    const auto outcome = [valueCounts](const std::string& value, const auto& reader) {
                        return Outcome{valueCounts ? value : std::string(),
                                       reader.failed() ? std::optional(reader.error()) : std::nullopt};
                    };
                    EXPECT_EQ(outcome(passed, onePass), outcome(searched, searching));
                }
            }
        }
    }
}

}  // namespace
