/*
 * Checks the card as a real widget, finding its children by object name. The fixture builds one
 * from a busy set of inputs, with callbacks that count presses and a plain label as the theme
 * editor. Tests read the children's texts and visibility, click them and compare the counters, or
 * push new inputs through setInputs() and check that the same card follows.
 */
#include "widgets/home_mix/current_mix_card.h"

#include "platform/stepped_frame_ticker.h"
#include "widgets/home_mix/card_chip.h"
#include "widgets/home_mix/card_status_row.h"
#include "widgets/mix/pool_rebuild_marker.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Picks values that bring many parts into view at once: a theme that applies, a rebuild on the
// vocals lane only, a next mix name, and audio that is waking with a play queued.
CurrentMixCardInputs wakingMixWithATheme()
{
    CurrentMixCardInputs in;
    in.hasStatus = true;
    in.mixName = QStringLiteral("Friday");
    in.compsegCount = 4;
    // Rounds to the 64 downbeats expected in the length line.
    in.totalDownbeats = 63.6;
    in.themeDescription = QStringLiteral("midnight jazz");
    in.steeringEvidence = QStringLiteral("full");
    in.mainPlaylistNames = QStringList{QStringLiteral("Chill"), QStringLiteral("Focus")};
    // An empty list alone would make the chip say "Everything"; the rebuild label below takes its
    // place.
    in.vocalsPlaylistNames = QStringList{};
    in.vocalsRebuildLabel = QStringLiteral("Switching the vocals to \"Chill\"…");
    in.mixRunning = true;
    in.generating = true;
    in.nextMixName = QStringLiteral("Mix 3");
    in.connected = true;
    in.engineReachable = true;
    in.isPlaying = false;
    in.audioState = QStringLiteral("waking");
    // Above the 10 second limit, so the audio row uses the "Still waking" sentence.
    in.audioWakingSeconds = 12.0;
    // isPlaying is false, so this is what makes the play button show Pause.
    in.playQueued = true;
    in.streamOpen = true;
    in.audioHealth = QStringLiteral("healthy");
    return in;
}

class CurrentMixCardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CurrentMixCard::Actions actions;
        actions.onOpenSwitcher = [this] { ++switcherOpened; };
        actions.onOpenLibrary = [this] { ++libraryOpened; };
        actions.onPlay = [this] { ++played; };
        actions.onPause = [this] { ++paused; };
        actions.onReconnectAudio = [this] { ++reconnected; };
        // Kept as a raw pointer beside the card, so that tests can check whether the card shows or
        // hides it.
        themeEditor = new QLabel(QStringLiteral("editor"));
        CurrentMixCard::Views views{.themeEditor = themeEditor};
        card = std::make_unique<CurrentMixCard>(wakingMixWithATheme(), views, std::move(actions),
                                                std::make_unique<SteppedFrameTicker>());
        // Wide enough for the chips to share one line; the wrap test narrows it.
        card->resize(640, 520);
        // isVisible() is false for children of a window that isn't shown, so the visibility checks
        // depend on this.
        card->show();
    }

    template <typename T = QWidget>
    T* find(const char* key) const
    {
        // Matches both the object name and the type, and gives null if nothing fits, so T has to
        // be a class the child really is.
        return card->findChild<T*>(QString::fromLatin1(key));
    }

    int switcherOpened = 0;
    int libraryOpened = 0;
    int played = 0;
    int paused = 0;
    int reconnected = 0;
    QLabel* themeEditor = nullptr;
    // Declared last, so it is destroyed before the counters that its callbacks write to.
    std::unique_ptr<CurrentMixCard> card;
};

TEST_F(CurrentMixCardTest, ShowsTheMixAndItsLinesUnderTheirKeys)
{
    EXPECT_EQ(find<QLabel>("cmc-name")->text(), QStringLiteral("Friday"));
    EXPECT_EQ(find<QLabel>("cmc-name")->textFormat(), Qt::PlainText) << "a mix name is never read as markup";
    EXPECT_EQ(find<QLabel>("cmc-length")->text(), QStringLiteral("4 segments · 64 downbeats"));
    EXPECT_EQ(find<CardChip>("cmc-theme")->chipText(), QStringLiteral("midnight jazz"));
    EXPECT_EQ(find<CardChip>("cmc-main-playlists")->chipText(), QStringLiteral("Chill, Focus"));
    EXPECT_EQ(find<CardChip>("cmc-vocals-playlists")->chipText(), QStringLiteral("Switching the vocals to \"Chill\"…"));
    EXPECT_TRUE(find("cmc-vocals-rebuilding")->isVisible());
    EXPECT_FALSE(find("cmc-main-rebuilding")->isVisible());
    EXPECT_EQ(find<CardStatusRow>("cmc-axis-audio")->sentence(), QStringLiteral("Still waking audio on this computer…"));
    EXPECT_EQ(find<NewMixButton>("cmc-new-mix")->text(), QStringLiteral("New mix · Mix 3"));
    EXPECT_TRUE(find("cmc-audio-waking-progress")->isVisible());
    EXPECT_FALSE(find("cmc-checking")->isVisible());
    EXPECT_FALSE(find("cmc-reconnect-audio")->isVisible());

    auto* playPause = find<QToolButton>("cmc-play-pause");
    // Fatal because click() does nothing on a disabled button, and the counts below would then say
    // little about the cause.
    ASSERT_TRUE(playPause->isEnabled());
    playPause->click();
    EXPECT_EQ(paused, 1) << "a play queued while waking shows Pause";
    EXPECT_EQ(played, 0);
}

TEST_F(CurrentMixCardTest, PressesReachTheHomesActionsAndTheThemeChipTogglesTheEditor)
{
    find<QPushButton>("cmc-open-switcher")->click();
    EXPECT_EQ(switcherOpened, 1);
    // Both playlist chips lead to the same action, hence the count of 2.
    find<QPushButton>("cmc-main-playlists")->click();
    find<QPushButton>("cmc-vocals-playlists")->click();
    EXPECT_EQ(libraryOpened, 2);

    EXPECT_FALSE(themeEditor->isVisible());
    find<QPushButton>("cmc-theme")->click();
    EXPECT_TRUE(card->isThemeEditorOpen());
    EXPECT_TRUE(themeEditor->isVisible());
    // Whether the editor is open is the card's own state and not part of the inputs, so pushing
    // equal inputs must leave it alone.
    card->setInputs(wakingMixWithATheme());
    EXPECT_TRUE(themeEditor->isVisible()) << "the editor stays open across new inputs";
    find<QPushButton>("cmc-theme")->click();
    EXPECT_FALSE(themeEditor->isVisible());

    // Only the audio state changes; the waking seconds and the queued play stay set, and the
    // reconnect button must appear all the same.
    CurrentMixCardInputs lost = wakingMixWithATheme();
    lost.audioState = QStringLiteral("lost");
    card->setInputs(lost);
    ASSERT_TRUE(find("cmc-reconnect-audio")->isVisible());
    find<QPushButton>("cmc-reconnect-audio")->click();
    EXPECT_EQ(reconnected, 1);
}

TEST_F(CurrentMixCardTest, TheChipsWrapOnANarrowCard)
{
    auto* theme = find("cmc-theme");
    auto* vocals = find("cmc-vocals-playlists");
    EXPECT_EQ(theme->y(), vocals->y()) << "one line at 640 px";
    card->resize(360, 700);
    // The new size reaches the layout through posted events, which have to run before the
    // positions are read.
    QApplication::processEvents();
    EXPECT_GT(vocals->y(), theme->y());
    // Moving to a lower line is not enough: the chip must also fit within its parent's width.
    EXPECT_LE(vocals->geometry().right(), vocals->parentWidget()->width());
}

TEST_F(CurrentMixCardTest, WithoutAStatusOnlyTheCheckingLineShows)
{
    // hasStatus is left at its default, while the card was built with it set to true, so
    // setInputs() has to hide parts that were already showing.
    CurrentMixCardInputs in;
    in.readingCatalog = true;
    in.catalogCountRead = 12;
    card->setInputs(in);
    EXPECT_TRUE(find("cmc-checking")->isVisible());
    EXPECT_EQ(find<QLabel>("cmc-checking-label")->text(), QStringLiteral("Reading your music (12 songs)…"));
    EXPECT_FALSE(find("cmc-open-switcher")->isVisible());
    EXPECT_FALSE(find("cmc-axis-ready")->isVisible());
}

}  // namespace
