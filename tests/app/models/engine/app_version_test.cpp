/*
 * Checks how version text becomes a major, minor and patch number with an optional build, and how
 * such versions compare. Two parameterized suites cover texts that parse and texts that are
 * refused with an exact message. The remaining tests cover tryParse, which gives nothing where
 * parse gives an error, and the order and hash of versions.
 */
#include "models/engine/app_version.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

struct GoodVersion {
    // Becomes the end of the generated test name, so it may hold just letters, digits and
    // underscores and must be unique in its suite.
    const char* name;
    const char* text;
    qint64 major, minor, patch;
    std::optional<const char*> build;
    // What toString gives back, which is the normalized form and often differs from the input:
    // "V0.12.4" returns as "0.12.4".
    const char* textForm;
};

class AppVersionParses : public ::testing::TestWithParam<GoodVersion> {};

TEST_P(AppVersionParses, ReadsComponentsAndBuild)
{
    const GoodVersion& c = GetParam();
    const auto version = AppVersion::parse(QString::fromUtf8(c.text));
    // Stops before the version is dereferenced and shows the parse error as the reason.
    ASSERT_TRUE(version.ok()) << version.error().toStdString();
    EXPECT_EQ(version->major(), c.major);
    EXPECT_EQ(version->minor(), c.minor);
    EXPECT_EQ(version->patch(), c.patch);
    EXPECT_EQ(version->build(), c.build ? std::optional<QString>(QString::fromUtf8(*c.build)) : std::nullopt);
    EXPECT_EQ(version->toString(), QString::fromUtf8(c.textForm));
}

// Blanks around the text and around each component are dropped, and hex is accepted, so "1. 2
// .0x1F" reads as 1.2.31. A plus sign with nothing after it means no build, not an empty one.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppVersionParses,
    ::testing::Values(GoodVersion{"v_prefix_and_build", "v1.2.3+45", 1, 2, 3, "45", "1.2.3+45"},
                      GoodVersion{"capital_v", "V0.12.4", 0, 12, 4, std::nullopt, "0.12.4"},
                      GoodVersion{"empty_build", "1.2.3+", 1, 2, 3, std::nullopt, "1.2.3"},
                      GoodVersion{"blanks_around", "  1.2.3 \n", 1, 2, 3, std::nullopt, "1.2.3"},
                      GoodVersion{"blanks_inside_and_hex", "1. 2 .0x1F", 1, 2, 31, std::nullopt, "1.2.31"},
                      GoodVersion{"negative_zero", "1.2.-0", 1, 2, 0, std::nullopt, "1.2.0"},
                      GoodVersion{"build_with_dots", "2.0.0+rc.1", 2, 0, 0, "rc.1", "2.0.0+rc.1"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadVersion {
    const char* name;
    const char* text;
    // The full error text, compared exactly, so a change of wording must be made here too.
    const char* message;
};

class AppVersionRejects : public ::testing::TestWithParam<BadVersion> {};

TEST_P(AppVersionRejects, SaysWhatIsWrong)
{
    const auto version = AppVersion::parse(QString::fromUtf8(GetParam().text));
    ASSERT_FALSE(version.ok());
    EXPECT_EQ(version.error(), QString::fromUtf8(GetParam().message));
    EXPECT_FALSE(AppVersion::tryParse(QString::fromUtf8(GetParam().text)));
}

// Messages quote the input as given, so " 1.2" keeps its leading blank. "v.2.3" loses its v and
// leaves an empty major. "-2" is refused as non-numeric, although "-0" passes as zero. The "%2.1"
// case would show up a message built by repeated QString::arg calls, which could take the input's
// "%2" for a placeholder.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppVersionRejects,
    ::testing::Values(
        BadVersion{"empty", "", "empty version string"},
        BadVersion{"blank", "   ", "empty version string"},
        BadVersion{"two_parts", " 1.2", "expected major.minor.patch, got \" 1.2\" (2 parts)"},
        BadVersion{"four_parts", "1.2.3.4", "expected major.minor.patch, got \"1.2.3.4\" (4 parts)"},
        BadVersion{"patch_not_numeric", "1.2.x", "non-numeric patch component in \"1.2.x\": \"x\""},
        BadVersion{"minor_negative", "1.-2.3", "non-numeric minor component in \"1.-2.3\": \"-2\""},
        BadVersion{"major_empty", "v.2.3", "non-numeric major component in \"v.2.3\": \"\""},
        BadVersion{"placeholder_in_input", "%2.1", "expected major.minor.patch, got \"%2.1\" (2 parts)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppVersionTest, TryParseOfNothingIsNothing)
{
    EXPECT_FALSE(AppVersion::tryParse(std::nullopt));
    EXPECT_FALSE(AppVersion::tryParse(QString()));
    EXPECT_EQ(AppVersion::tryParse(QStringLiteral("3.4.5")), AppVersion(3, 4, 5));
}

// Versions that compare equal must also hash equal, or a QHash would keep 1.2.3+7 and 1.2.3+8 as
// separate keys.
TEST(AppVersionTest, BuildTakesNoPartInEqualityOrOrder)
{
    const AppVersion seven = *AppVersion::tryParse(QStringLiteral("1.2.3+7"));
    const AppVersion eight = *AppVersion::tryParse(QStringLiteral("1.2.3+8"));
    EXPECT_EQ(seven, eight);
    EXPECT_EQ(seven.compareTo(eight), 0);
    EXPECT_EQ(qHash(seven), qHash(eight));
    EXPECT_EQ(seven.display(), QStringLiteral("1.2.3"));
}

TEST(AppVersionTest, OrdersByMajorThenMinorThenPatchNumerically)
{
    // Comparing as text would put "1.10.0" before "1.9.9"; as numbers, 10 is greater than 9.
    EXPECT_GT(AppVersion(1, 10, 0).compareTo(AppVersion(1, 9, 9)), 0);
    EXPECT_LT(AppVersion(1, 9, 9).compareTo(AppVersion(2, 0, 0)), 0);
    EXPECT_LT(AppVersion(1, 2, 3).compareTo(AppVersion(1, 2, 4)), 0);
    // The minor number decides before patch is looked at, so 99 can't outweigh 13 against 12.
    EXPECT_TRUE(AppVersion(0, 13, 0) > AppVersion(0, 12, 99));
}

}  // namespace
