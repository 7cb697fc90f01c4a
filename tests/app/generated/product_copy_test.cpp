/*
 * Checks the generated ProductCopy functions in two ways. A table of members, pulled in from an
 * include file, drives a sweep that calls each of them with several counts and looks for unfilled
 * placeholders, unresolved plural blocks and singular texts that differ from the plural by the
 * number alone. The Sentence rows then pair single calls with their exact text, in suites that
 * share one parameterised test. The sweep guards structure across the table, while the rows guard
 * wording.
 */
#include "constants/build_settings.h"
#include "generated/product_copy.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// One row of the member table. Wrapping the call in a function of one count hides the member's own
// parameters, so members with different signatures can go through the same loop.
struct Member {
    const char* name;
    // Placeholder names without their braces; the sweep adds the braces when it searches.
    std::vector<const char*> keys;
    // The sweep reads only whether this is empty: a member without plural keys skips the
    // comparison of its texts for 1 and 7.
    std::vector<const char*> pluralKeys;
    std::function<QString(qint64)> call;  // every plural variable set to the number
};

const std::vector<Member>& members()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The include sits inside the initialiser, so that file must hold just entries that can
    // initialise a Member, in the order of its fields.
    static const std::vector<Member> table = {
#include "generated/product_copy_member_table.inc"
    };
    return table;
}

// Every member fills each of its own keys, and a plural member's text for 1
// comes from another branch than its text for 7, not just another number.
TEST(ProductCopyMembers, FillEveryKeyAndChooseTheirBranches)
{
    for (const Member& member : members()) {
        // The whole table runs inside one test, so a failure needs the member's name to be
        // traceable.
        SCOPED_TRACE(member.name);
        // 0 reaches an =0 branch where there is one, 1 reaches a one branch, and 7 falls to other.
        for (const qint64 n : {0, 1, 7}) {
            const QString filled = member.call(n);
            // The braces are part of the search, so a text may contain the bare word of a key
            // without failing.
            for (const char* key : member.keys)
                EXPECT_FALSE(filled.contains(QLatin1Char('{') + QLatin1String(key) + QLatin1Char('}'))) << key;
            // A block that was not resolved keeps this piece of its head, as ProductCopy::_format
            // leaves it when the variable starts with a capital letter.
            EXPECT_FALSE(filled.contains(QStringLiteral(", plural,"))) << filled.toStdString();
        }
        if (member.pluralKeys.empty())
            continue;
        const QString seven = member.call(7);
        // The comparison below swaps the digit 7, so the text has to show it.
        EXPECT_TRUE(seven.contains(u'7')) << seven.toStdString();
        // Rewrites the text for 7 as it would read if just the number changed: "7 songs" becomes
        // "1 songs", which must differ from "1 song". Equal texts would mean that both counts took
        // the same branch. The swap works on a copy because replace changes the string in place,
        // and the failure message still needs the original.
        EXPECT_NE(member.call(1), QString(seven).replace(u'7', u'1')) << seven.toStdString();
    }
}

// The call is wrapped in a function, so the text is built when its test runs, whereas the expected
// text is built when the rows are registered.
struct Sentence {
    const char* name;
    std::function<QString()> fill;
    QString expected;
};

class ProductCopySentences : public ::testing::TestWithParam<Sentence> {};

TEST_P(ProductCopySentences, MatchTheProductText)
{
    // Comparing UTF-8 strings lets a failure print both texts readably, including arrows and curly
    // quotes.
    EXPECT_EQ(GetParam().fill().toStdString(), GetParam().expected.toStdString());
}

// A number at the end of a row's name is the count passed in; a negative one is spelled minus2
// because a test name cannot hold a minus sign. The pair for 3 and 1 shows "parts" turning into
// "part", and -2 takes the plural form and keeps its sign.
INSTANTIATE_TEST_SUITE_P(LiveMix, ProductCopySentences, ::testing::Values(
    Sentence{"commitHorizonCompact_3", [] { return ProductCopy::commitHorizonCompact(3, QStringLiteral("2m 5s")); },
             QStringLiteral("Changes play in about 2m 5s, after 3 locked-in parts.")},
    Sentence{"commitHorizonCompact_1", [] { return ProductCopy::commitHorizonCompact(1, QStringLiteral("9s")); },
             QStringLiteral("Changes play in about 9s, after 1 locked-in part.")},
    Sentence{"currentMixCardCheckingCatalogWithCount_minus2",
             [] { return ProductCopy::currentMixCardCheckingCatalogWithCount(-2); },
             QStringLiteral("Reading your music (-2 songs)…")},
    Sentence{"alternativesPanelRank", [] { return ProductCopy::alternativesPanelRank(QStringLiteral("4")); },
             QStringLiteral("#4")},
    Sentence{"targetBpmReadout",
             [] { return ProductCopy::targetBpmReadout(QStringLiteral("120.0"), QStringLiteral("128.0 BPM")); },
             QStringLiteral("Now 120.0 → 128.0 BPM")},
    Sentence{"playbackDownbeat", [] { return ProductCopy::playbackDownbeat(QStringLiteral("12")); },
             QStringLiteral("⬇ 12")},
    Sentence{"mixInspectorLengthValue_1",
             [] { return ProductCopy::mixInspectorLengthValue(1, QStringLiteral("4 s")); },
             QStringLiteral("1 downbeat · 4 s")},
    Sentence{"mixLaunchNowOrBlendTitleNamed",
             [] { return ProductCopy::mixLaunchNowOrBlendTitleNamed(QStringLiteral("Friday")); },
             QStringLiteral("\"Friday\" is already open")}),
    [](const auto& info) { return std::string(info.param.name); });

// Several counts in one text choose their branches separately: 5, 1 and 3 give "5 songs", "1 has"
// and "3 are". In lyricsBatchPartial the first count is a number and picks the whole sentence for
// 0, while the failed count arrives as ready text.
INSTANTIATE_TEST_SUITE_P(LibraryAndPlaylists, ProductCopySentences, ::testing::Values(
    Sentence{"openPlaylistThemeFillSearched_1", [] { return ProductCopy::openPlaylistThemeFillSearched(1); },
             QStringLiteral("No songs added. The 1 song not in this playlist didn't match.")},
    Sentence{"openPlaylistThemeFillVocalsNoTranscriptWithInstrumental",
             [] { return ProductCopy::openPlaylistThemeFillVocalsNoTranscriptWithInstrumental(5, 1, 3); },
             QStringLiteral("No songs added, because Vocals mode needs lyrics. Of the 5 songs not in this playlist, "
                            "1 has none yet and 3 are instrumental. Try Main mode.")},
    Sentence{"openPlaylistThemeCountError", [] { return ProductCopy::openPlaylistThemeCountError(); },
             QStringLiteral("Enter a whole number from 1 to 500.")},
    Sentence{"libraryCurationAddTop", [] { return ProductCopy::libraryCurationAddTop(); },
             QStringLiteral("Add the first 25")},
    Sentence{"browseSummaryWindow", [] { return ProductCopy::browseSummaryWindow(QStringLiteral("20")); },
             QStringLiteral(" · showing 20")},
    Sentence{"libraryPreparationStoppedBody_2", [] { return ProductCopy::libraryPreparationStoppedBody(2); },
             QStringLiteral("You stopped preparing. 2 songs still need it. Press \"Prepare my library for mashups\" "
                            "to start again.")},
    Sentence{"lyricsBatchPartial_0", [] { return ProductCopy::lyricsBatchPartial(0, QStringLiteral("2")); },
             QStringLiteral("No lyrics were updated. 2 failed.")},
    Sentence{"playlistManagementNothingAdded_1",
             [] { return ProductCopy::playlistManagementNothingAdded(1, QStringLiteral("Road Trip")); },
             QStringLiteral("Nothing added. That song is already in \"Road Trip\".")}),
    [](const auto& info) { return std::string(info.param.name); });

// Spaces at the end count too: homeLibraryProgress must keep the one after its full stop. The
// support address is read from BuildSettings, so that row follows the build's setting instead of
// holding a copy.
INSTANTIATE_TEST_SUITE_P(ConnectionAccountsHomeSettings, ProductCopySentences, ::testing::Values(
    Sentence{"guestAccessDisconnected_0", [] { return ProductCopy::guestAccessDisconnected(0); },
             QStringLiteral("No guests were connected.")},
    Sentence{"guestAccessDisconnected_1", [] { return ProductCopy::guestAccessDisconnected(1); },
             QStringLiteral("1 guest was disconnected.")},
    Sentence{"guestAccessDisconnected_7", [] { return ProductCopy::guestAccessDisconnected(7); },
             QStringLiteral("7 guests were disconnected.")},
    Sentence{"crashReportFailedOneOther", [] { return ProductCopy::crashReportFailedOneOther(); },
             QStringLiteral("Couldn't send a crash report. 1 more is waiting.")},
    Sentence{"settingsSessionRecordingCaption", [] { return ProductCopy::settingsSessionRecordingCaption(); },
             QStringLiteral("Saves the last 60 seconds.")},
    Sentence{"onboardingSystemicUnknownRemediation",
             [] { return ProductCopy::onboardingSystemicUnknownRemediation(); },
             QStringLiteral("Email %1 and include the details below so we can look into it.")
                 .arg(QString::fromUtf8(BuildSettings::kSupportEmail))},
    Sentence{"homeProcessingIdleLatched", [] { return ProductCopy::homeProcessingIdleLatched(); },
             QStringLiteral("Nothing is being prepared. Nothing starts until you press “Prepare my library for "
                            "mashups”.")},
    Sentence{"homeLibraryProgress",
             [] { return ProductCopy::homeLibraryProgress(QStringLiteral("3"), QStringLiteral("10")); },
             QStringLiteral("3 of 10 songs can play in mixes. ")},
    Sentence{"hostAddressBadCharacter",
             [] { return ProductCopy::hostAddressBadCharacter(QStringLiteral("$"), QStringLiteral("a$b")); },
             QStringLiteral("\"$\" doesn't belong in an address. Check \"a$b\" for a typo.")},
    Sentence{"engineReconnectingWithDelay_1",
             [] { return ProductCopy::engineReconnectingWithDelay(QStringLiteral("2"), 1); },
             QStringLiteral("Reconnecting, attempt 2. Next try in 1 second.")}),
    [](const auto& info) { return std::string(info.param.name); });

// Some arguments are pieces of the sentence. failureBusy needs a phrase that can follow
// "Couldn't", and onboardingHaltedDiskBody takes "1 song" whole, so the caller has to choose
// singular or plural there.
INSTANTIATE_TEST_SUITE_P(FailureAndSteering, ProductCopySentences, ::testing::Values(
    Sentence{"failureBusy", [] { return ProductCopy::failureBusy(QStringLiteral("skip the song")); },
             QStringLiteral("Couldn't skip the song because the host is busy. Try again in a moment.")},
    Sentence{"onboardingHaltedDiskBody", [] { return ProductCopy::onboardingHaltedDiskBody(QStringLiteral("1 song")); },
             QStringLiteral("1 song didn't get prepared. Free up space, then scan this folder again.")},
    Sentence{"themeEditorShortfallUnreadable_3", [] { return ProductCopy::themeEditorShortfallUnreadable(3); },
             QStringLiteral("3 songs can't match a theme, and the reason couldn't be read.")},
    Sentence{"poolRebuildMainOne", [] { return ProductCopy::poolRebuildMainOne(QStringLiteral("Road Trip")); },
             QStringLiteral("Switching the main songs to \"Road Trip\"…")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
