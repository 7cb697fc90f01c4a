/*
 * Checks which cards the now playing banner shows as the playhead moves through a small two-song
 * mix. Sections are loaded into a real mix store, playback reports move the downbeat through the
 * store's feed, and the tests read the banner's direct child cards. Comparing card pointers
 * between reports shows whether the banner rebuilt them.
 */
#include "widgets/now_playing/now_playing_banner.h"

#include "platform/virtual_clock.h"
#include "services/mix/mix_store_feed.h"
#include "state/mix_store.h"
#include "support/demo_mix_loader.h"
#include "support/task_runner.h"
#include "widgets/now_playing/now_playing_card.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class NowPlayingBannerTest : public ::testing::Test {
protected:
    NowPlayingBannerTest()
    {
        // Song A plays from downbeat 0 and song B from 16. The added line brings a second song
        // that is heard at 3 and 5 but is over by 12.
        DemoMix::Section first = TestSupport::plainSection(0, 16, 0, "song-a");
        first.lineLines.push_back({"line-song", "a line", 2, 10});
        sections = {first, TestSupport::plainSection(16, 16, 1, "song-b")};
        (new QVBoxLayout(&window))->addWidget(banner);
        window.resize(800, 80);
        window.show();
    }

    void report(double downbeat)
    {
        const TestSupport::ParsedJson playback(
            QStringLiteral(R"({"current_downbeat":%1})").arg(downbeat).toStdString());
        MixStoreFeed::applyPlaybackReport(store, playback.object(), clock.wallMs(), 0);
    }
    [[nodiscard]] QList<NowPlayingCard*> cards() const
    {
        // Only direct children count, so widgets nested inside a card are not searched.
        return banner->findChildren<NowPlayingCard*>(QString(), Qt::FindDirectChildrenOnly);
    }
    [[nodiscard]] static QStringList labelsOf(const NowPlayingCard* card)
    {
        QStringList texts;
        for (const QLabel* label : card->findChildren<QLabel*>())
            texts.append(label->text());
        return texts;
    }

    // Order matters: the store uses the clock, and the banner's initializer needs the store and
    // the window. On destruction the window deletes the banner while the store still exists.
    VirtualClock clock;
    MixStore store{clock};
    std::vector<DemoMix::Section> sections;
    QWidget window;
    NowPlayingBanner* banner = new NowPlayingBanner(&store, nullptr, &window);
};

TEST_F(NowPlayingBannerTest, ShowsNothingWithoutAMainSong)
{
    EXPECT_FALSE(banner->isVisible());
    // The sections end at 16 + 16 = 32, so 40 lies beyond them.
    TestSupport::loadSections(store, sections, 40);
    EXPECT_FALSE(banner->isVisible()) << "past the end";
    EXPECT_TRUE(cards().isEmpty());
}

TEST_F(NowPlayingBannerTest, CardsShareTheWidthAndReportsInsideTheSameSongsDoNotRebuild)
{
    TestSupport::loadSections(store, sections, 3);
    ASSERT_TRUE(banner->isVisible());
    QList<NowPlayingCard*> shown = cards();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0]->clipId(), QStringLiteral("song-a"));
    EXPECT_TRUE(labelsOf(shown[0]).contains(QStringLiteral("Song")));
    EXPECT_EQ(shown[1]->clipId(), QStringLiteral("line-song"));
    EXPECT_TRUE(labelsOf(shown[1]).contains(QStringLiteral("Vocal line")));
    // The cards came with the store's change; the row places them once its layout has had its turn.
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        return shown[0]->isVisible() && shown[1]->isVisible() && shown[1]->x() > shown[0]->geometry().right();
    })) << "the cards stand side by side";
    // An odd number of pixels cannot be split evenly, hence the tolerance of one.
    EXPECT_LE(std::abs(shown[0]->width() - shown[1]->width()), 1);
    EXPECT_EQ(shown[0]->height(), shown[1]->height());

    report(5);
    // Compares pointers, so cards rebuilt with the same content would fail.
    EXPECT_EQ(cards(), shown) << "same songs, same cards";

    report(12);
    ASSERT_EQ(cards().size(), 1);
    EXPECT_EQ(cards().front()->clipId(), QStringLiteral("song-a"));

    report(16);
    ASSERT_EQ(cards().size(), 1);
    EXPECT_EQ(cards().front()->clipId(), QStringLiteral("song-b")) << "the end downbeat belongs to the next";
}

}  // namespace
