/*
 * Decodes replies about a recording and checks either the path that results or the field blamed
 * for a wrong type. A single table feeds both outcomes, and the expected field decides which
 * branch a row takes.
 */
#include "models/engine/saved_recording.h"

#include "support/parsed_json.h"

#include <gtest/gtest.h>

namespace {

struct RecordingReply {
    const char* name;
    const char* json;
    // Compared just for replies that decode; refused rows fill it with nullopt.
    std::optional<QString> path;
    const char* field;  // the field a refused reply names; empty when read
};

class SavedRecordingDecoding : public ::testing::TestWithParam<RecordingReply> {};

TEST_P(SavedRecordingDecoding, ReadsThePathOrNamesTheMistypedField)
{
    const TestSupport::ParsedJson reply(GetParam().json);
    const auto recording = SavedRecording::fromJson(reply.object());
    // The string_view compares characters, where comparing the raw pointers would test addresses.
    if (std::string_view(GetParam().field).empty()) {
        ASSERT_TRUE(recording.ok());
        EXPECT_EQ(recording->path, GetParam().path);
    } else {
        ASSERT_FALSE(recording.ok());
        EXPECT_EQ(recording.error().code, DecodeError::Code::WrongType);
        EXPECT_EQ(recording.error().field, GetParam().field);
    }
}

// An empty path and an absent one both read as no path. In the last row the path is fine, yet a
// text sample count still refuses the whole reply.
INSTANTIATE_TEST_SUITE_P(
    Replies, SavedRecordingDecoding,
    ::testing::Values(RecordingReply{"path_and_samples", R"({"path":"/r/a.wav","written_samples":48000})",
                                     QStringLiteral("/r/a.wav"), ""},
                      RecordingReply{"empty_path_is_none", R"({"path":""})", std::nullopt, ""},
                      RecordingReply{"no_path", R"({"status":"success"})", std::nullopt, ""},
                      RecordingReply{"path_is_number", R"({"path":5})", std::nullopt, "path"},
                      RecordingReply{"samples_is_text", R"({"path":"/r","written_samples":"many"})", std::nullopt,
                                     "written_samples"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
