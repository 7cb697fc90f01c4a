/*
 * Checks the parts of the playlist looks that come out as plain values: cover colours and
 * monograms, the sentence shown after a theme fill, the song count typed into its dialog and the
 * gaps between shelf tiles. These go through functions that need no widget, so inputs sit next to
 * their expected results, and SCOPED_TRACE names the table row that failed. The last test does
 * build a shelf, because the width of the tiles' row exists only once it is laid out.
 */
#include "widgets/playlists/home_playlist_shelf.h"
#include "widgets/playlists/playlist_cover.h"
#include "widgets/playlists/theme_fill_dialog.h"
#include "widgets/playlists/theme_fill_message.h"

#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

TEST(PlaylistCoverTest, ColoursIgnoreCaseAndBlanksAndTheSecondHueFollowsByThirtyEight)
{
    const auto [first, second] = PlaylistCover::colors(QStringLiteral("Late Night"));
    EXPECT_EQ(PlaylistCover::colors(QStringLiteral("  late night ")), std::make_pair(first, second));
    const int hue = first.hslHue();
    // The hue wraps round the 360-degree wheel, so a first hue of 340 would put the second at 18.
    // The tolerance of 1 leaves room for rounding to whole degrees.
    EXPECT_NEAR(second.hslHue(), (hue + 38) % 360, 1);
    EXPECT_NEAR(first.hslSaturationF(), 0.55, 0.01);
    EXPECT_NEAR(second.lightnessF(), 0.24, 0.01);
}

TEST(PlaylistCoverTest, Monograms)
{
    struct Case {
        const char* name;
        QString playlist;
        QString monogram;
        QString initial;
    };
    // Only the first two words count, so "late night drive" gives LN. Letters are whole characters
    // as a reader sees them, not UTF-16 units: taking one unit would strip the accent from the e
    // and cut the flag, which is two code points of two units each, into an unprintable piece.
    for (const Case& row : {Case{"three_words", QStringLiteral("late night drive"), QStringLiteral("LN"), QStringLiteral("L")},
                            Case{"blank", QStringLiteral("   "), QStringLiteral("♪"), QStringLiteral("♪")},
                            Case{"combining_mark_stays_with_its_letter", QStringLiteral("e\u0301te bleu"),
                                 QStringLiteral("E\u0301B"), QStringLiteral("E\u0301")},
                            Case{"emoji_flag", QStringLiteral("🇫🇷 hits"), QStringLiteral("🇫🇷H"), QStringLiteral("🇫🇷")}}) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PlaylistCover::monogram(row.playlist), row.monogram);
        EXPECT_EQ(PlaylistCover::initial(row.playlist), row.initial);
    }
}

TEST(ThemeFillMessageTest, Sentences)
{
    struct Case {
        const char* name;
        qint64 added;
        std::optional<ThemedFillDiagnostics> diagnostics;
        ThemedMode mode;
        std::optional<qint64> requested;
        QString text;
    };
    // All 10 candidates were left out for want of a transcript, which is what lets the message
    // blame missing lyrics instead of the theme.
    const ThemedFillDiagnostics vocalsWithoutLyrics{.candidateCount = 10, .excludedNoTranscript = 10, .excludedNonLyrical = 0,
                                                    .rankedCount = std::nullopt};
    // The sentence names the requested number only when fewer songs were added: 3 of 25 mentions
    // both, while 1 of 1 says just "Added 1 song." With nothing added, the diagnostics choose the
    // explanation, and without a candidate count the general advice is used.
    for (const Case& row :
         {Case{"partial", 3, std::nullopt, ThemedMode::main, 25, QStringLiteral("Added 3 of 25 songs. No other songs fit the theme.")},
          Case{"all", 1, std::nullopt, ThemedMode::main, 1, QStringLiteral("Added 1 song.")},
          Case{"none_without_diagnostics", 0, std::nullopt, ThemedMode::main, 25,
               QStringLiteral("No songs added. Try a different theme or mode.")},
          Case{"vocals_need_lyrics", 0, vocalsWithoutLyrics, ThemedMode::vocals, 25,
               QStringLiteral("No songs added, because Vocals mode needs lyrics. Of the 10 songs not in this playlist, 10 have none yet. "
                              "Try Main mode.")},
          Case{"searched_one", 0,
               ThemedFillDiagnostics{.candidateCount = 1, .excludedNoTranscript = std::nullopt, .excludedNonLyrical = std::nullopt,
                                     .rankedCount = std::nullopt},
               ThemedMode::main, 25,
               QStringLiteral("No songs added. The 1 song not in this playlist didn't match.")},
          // A count of the wrong type never gets this far: the reply's decoder reports it.
          Case{"no_candidate_count", 0, ThemedFillDiagnostics{}, ThemedMode::main, 25,
               QStringLiteral("No songs added. Try a different theme or mode.")}}) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(themeFillMessage(row.added, row.diagnostics, row.mode, row.requested), row.text);
    }
}

TEST(ThemeFillDialogTest, CountMustBeAWholeNumberFromOneToFiveHundred)
{
    EXPECT_EQ(ThemeFillDialog::parseCount(QStringLiteral(" 25 ")), 25);
    EXPECT_EQ(ThemeFillDialog::parseCount(QStringLiteral("500")), 500);
    // Both bounds are inclusive, so 0 and 501 are the nearest refusals. "1e2" is refused although
    // it equals 100, as only plain digits count.
    for (const char* text : {"0", "501", "2.5", "", "-3", "1e2"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ThemeFillDialog::parseCount(QString::fromUtf8(text)));
    }
}

TEST(HomePlaylistShelfTest, GapsSpreadAFewTilesAndCapAtTwentyEight)
{
    // A lone tile has no neighbour to be spread from and gets 12, the same as six tiles in 600.
    // Three tiles in 600 reach the cap of 28, while in 360 they get 22.
    EXPECT_EQ(HomePlaylistShelf::gapFor(600, 1), 12);
    EXPECT_EQ(HomePlaylistShelf::gapFor(600, 3), 28);
    EXPECT_EQ(HomePlaylistShelf::gapFor(600, 5), 19);
    EXPECT_EQ(HomePlaylistShelf::gapFor(600, 6), 12);
    EXPECT_EQ(HomePlaylistShelf::gapFor(360, 3), 22);
}

TEST(HomePlaylistShelfTest, TilesFilledInWhileShownTakeTheirWidth)
{
    QWidget window;
    window.resize(800, 300);
    auto* shelf = new HomePlaylistShelf(&window);
    shelf->resize(800, 300);
    // The window is shown before setShelf so that the tiles join a shelf already on screen, which
    // is the case under test.
    window.show();
    shelf->setShelf({{3, QStringLiteral("Warm-up")}, {std::nullopt, QStringLiteral("Singalongs")}}, {}, false, {});
    auto* scroll = shelf->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_GE(scroll->widget()->width(), 2 * HomePlaylistShelf::kTileWidth) << "the tiles' row is as wide as its tiles";
}

}  // namespace
