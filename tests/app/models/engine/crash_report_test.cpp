/*
 * Decodes crash reports from JSON and checks either the path kept or the error that names the
 * offending key. Missing and null fields are tolerated, but a value of the wrong type fails the
 * whole decode.
 */
#include "models/engine/crash_report.h"

#include "utils/json_document.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

namespace {

struct CrashCase {
    const char* name;
    const char* json;
    const char* path;  // expected path, or null when decoding fails
    // Read only when path is null, so the successful cases leave it null.
    const char* failingField;
};

class CrashReportDecode : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CrashReportDecode, KeepsThePathOrNamesTheMistypedKey)
{
    const CrashCase& c = GetParam();
    const JsonDocument document = JsonDocument::parse(c.json);
    ASSERT_TRUE(document.ok());
    const auto report = CrashReport::fromWire(document.root());
    // A null path means failure is expected, while an empty one is a valid result and takes this
    // branch.
    if (c.path) {
        ASSERT_TRUE(report.ok()) << report.error().message();
        EXPECT_EQ(report->path(), QString::fromUtf8(c.path));
    } else {
        ASSERT_FALSE(report.ok());
        EXPECT_EQ(report.error().code, DecodeError::Code::WrongType);
        EXPECT_EQ(report.error().field, c.failingField);
    }
}

// A missing or null path decodes to an empty text. The returncode may be a real number such as
// 1.5, but the text "11" is refused rather than converted. A root that isn't an object has no key
// to blame, so the error names "(root)".
INSTANTIATE_TEST_SUITE_P(
    Cases, CrashReportDecode,
    ::testing::Values(
        CrashCase{"full", R"({"path":"/var/crash/w1.txt","worker":"stems","returncode":-11})", "/var/crash/w1.txt", nullptr},
        CrashCase{"real_returncode", R"({"path":"p","returncode":1.5})", "p", nullptr},
        CrashCase{"path_missing", R"({"worker":"stems"})", "", nullptr},
        CrashCase{"path_null", R"({"path":null,"worker":null,"returncode":null})", "", nullptr},
        CrashCase{"path_not_text", R"({"path":7})", nullptr, "path"},
        CrashCase{"worker_not_text", R"({"path":"p","worker":false})", nullptr, "worker"},
        CrashCase{"returncode_is_text", R"({"path":"p","returncode":"11"})", nullptr, "returncode"},
        CrashCase{"not_an_object", R"(["p"])", nullptr, "(root)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
