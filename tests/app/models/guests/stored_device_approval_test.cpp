/*
 * Checks that a stored text record turns back into a device approval plus the time it was stored,
 * and that unreadable records are refused with a precise code and field. The good record is
 * compared member by member; the bad ones run through a table that breaks one thing at a time.
 */
#include "models/guests/stored_device_approval.h"

#include "utils/utc_timestamp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StoredDeviceApprovalTest, ReadsTheApprovalAndWhenItWasStored)
{
    const Expected<StoredDeviceApproval, DecodeError> read = StoredDeviceApproval::fromText(
        QStringLiteral(R"({"approval":{"u":"ABCD-1234","h":"a1b2","s":"secret"},"at":"2026-03-05T07:08:09.123Z"})"));
    ASSERT_TRUE(read.ok()) << read.error().message();
    // The braces follow the order u, h, s of the JSON members.
    EXPECT_EQ(read->approval, (DeviceApproval{QStringLiteral("ABCD-1234"), QStringLiteral("a1b2"), QStringLiteral("secret")}));
    // The expected time comes from UtcTimestamp::parse on the same text, so this checks agreement
    // with that parser rather than a fixed number.
    EXPECT_EQ(read->storedAtUs, UtcTimestamp::parse(QStringLiteral("2026-03-05T07:08:09.123Z")));
}

struct UnreadableRecord {
    const char* name;
    const char* text;
    DecodeError::Code code;
    std::string field;
};

class StoredDeviceApprovalRejects : public ::testing::TestWithParam<UnreadableRecord> {};

TEST_P(StoredDeviceApprovalRejects, NamesTheFailingMember)
{
    const Expected<StoredDeviceApproval, DecodeError> read = StoredDeviceApproval::fromText(QString::fromUtf8(GetParam().text));
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().code, GetParam().code);
    EXPECT_EQ(read.error().field, GetParam().field);
}

// Text that isn't JSON has no field to name, and a wrong root is called "(root)". An incomplete
// approval is reported as an invalid "approval", without a path to the inner member. The time rows
// leave out s and still expect the error on "at", so a missing s must not be reported first.
INSTANTIATE_TEST_SUITE_P(
    Records, StoredDeviceApprovalRejects,
    ::testing::Values(
        UnreadableRecord{"not_json", "{not json", DecodeError::Code::Malformed, ""},
        UnreadableRecord{"not_an_object", "[1]", DecodeError::Code::WrongType, "(root)"},
        UnreadableRecord{"no_approval", R"({"at":"2026-03-05T07:08:09Z"})", DecodeError::Code::Missing, "approval"},
        UnreadableRecord{"approval_without_host", R"({"approval":{"u":"ABCD-1234"},"at":"2026-03-05T07:08:09Z"})",
                         DecodeError::Code::InvalidValue, "approval"},
        UnreadableRecord{"no_time", R"({"approval":{"u":"ABCD-1234","h":"a1b2"}})", DecodeError::Code::Missing, "at"},
        UnreadableRecord{"time_as_number", R"({"approval":{"u":"ABCD-1234","h":"a1b2"},"at":12})",
                         DecodeError::Code::WrongType, "at"},
        UnreadableRecord{"time_unreadable", R"({"approval":{"u":"ABCD-1234","h":"a1b2"},"at":"yesterday"})",
                         DecodeError::Code::InvalidValue, "at"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
