/*
 * Builds the library page in a window together with a tutorial controller and checks that the tips
 * about songs point at the first row, and only at the part of it in view. The expected rectangle
 * is worked out from the list and mapped to the window, then compared with the one the controller
 * reports. Each test calls build() before anything else, since the page and most services do not
 * exist until then. Scrolling takes effect through settle(), while the visible tip is dropped at
 * the controller's next poll, which needs the virtual clock to advance.
 */
#include "widgets/library/first_song_row_anchors.h"

#include "models/clip/query_clip_row.h"
#include "platform/virtual_clock.h"
#include "state/library/library_filter_store.h"
#include "services/library/query_clips_request.h"
#include "state/library/library_store.h"
#include "state/library/query_library_store.h"
#include "state/mix_status_store.h"
#include "state/mix_store.h"
#include "support/memory_preference_store.h"
#include "support/synthetic_library_engine.h"
#include "support/task_runner.h"
#include "tutorial/record_tutorial_gesture.h"
#include "tutorial/tutorial_controller.h"
#include "tutorial/tutorial_moments.h"
#include "widgets/library/browse_surface.h"
#include "widgets/library/library_curation_page.h"
#include "widgets/library/song_list_view.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>
#include <QCoroTask>

namespace {

// The library page with the tips controller on the Library tab.
class LibraryTipAnchorsTest : public ::testing::Test {
protected:
    // A destructor's body runs before the members are destroyed, so the registration made by the
    // tap test is cleared while the controller still exists. Otherwise the registered pointer
    // would outlive it into the next test.
    ~LibraryTipAnchorsTest() override { registerTutorialController(nullptr); }

    void build(int songs, bool playlistExists)
    {
        mix.setWsStatus(MixStore::kStatusConnected);
        engine = std::make_unique<SyntheticLibraryEngine>(songs);
        appStore = std::make_unique<QueryLibraryStore>(queryClipsThrough(engine->request()), clock);
        TutorialController::Sources sources;
        sources.mixStatus = &status;
        sources.mix = &mix;
        // Captured by value because the controller goes on calling this after build() has
        // returned.
        sources.playlistExists = [playlistExists] { return playlistExists; };
        tips = std::make_unique<TutorialController>(std::move(sources), clock);
        // A new, empty preference store means no tip has been recorded as seen. Loading it and
        // choosing the Library surface both happen before the page is built, so the controller is
        // ready when the row's anchors appear.
        TestSupport::run(tips->load(std::make_shared<MemoryPreferenceStore>()));
        tips->setActiveSurface(TutorialSurfaces::kLibrary);
        window = std::make_unique<QWidget>();
        window->resize(1200, 900);
        SongDetailServices detail;
        detail.library = &library;
        // The window is the parent and deletes the page, so the fixture keeps only a plain
        // pointer.
        page = new LibraryCurationPage(LibraryCurationPage::Services{.mix = &mix,
                                                                     .filters = &filters,
                                                                     .appStore = appStore.get(),
                                                                     .queries = LibraryQueries(engine->request()),
                                                                     .clock = &clock,
                                                                     .detail = detail,
                                                                     .tutorial = tips.get()},
                                       window.get());
        page->setGeometry(0, 0, 1200, 900);
        window->show();
        settle();
    }

    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    [[nodiscard]] SongListView* list() const { return page->surface()->list(); }

    // The first row in window coordinates, as far as it is in view.
    [[nodiscard]] QRectF firstRowInWindow() const
    {
        // Cut to the viewport first and moved into window coordinates afterwards, since the row's
        // rectangle is relative to the viewport. With the row scrolled out completely, the result
        // is empty.
        const QRect row = list()->visualRect(list()->model()->index(0, 0)).intersected(list()->viewport()->rect());
        return QRectF(row.translated(list()->viewport()->mapTo(window.get(), QPoint(0, 0))));
    }

    [[nodiscard]] QString visibleId() const { return tips->visibleMoment() ? tips->visibleMoment()->id : QString(); }

    VirtualClock clock;
    MixStore mix{clock};
    MixStatusStore status{clock};
    LibraryFilterStore filters;
    LibraryStore library{{}};
    // Members are destroyed from the bottom up: the window goes first and takes the page with it,
    // then the controller, the query store and the engine. The page therefore never outlives the
    // services it was given.
    std::unique_ptr<SyntheticLibraryEngine> engine;
    std::unique_ptr<QueryLibraryStore> appStore;
    std::unique_ptr<TutorialController> tips;
    std::unique_ptr<QWidget> window;
    LibraryCurationPage* page = nullptr;
};

TEST_F(LibraryTipAnchorsTest, BothTipsPointAtTheFirstRowWhileItIsInView)
{
    build(250, true);
    ASSERT_GT(list()->model()->rowCount(), 20);
    EXPECT_TRUE(tips->anchorVisible(FirstSongRowAnchors::kDragToAdd));
    EXPECT_TRUE(tips->anchorVisible(FirstSongRowAnchors::kClipDetailTap));
    ASSERT_EQ(visibleId(), FirstSongRowAnchors::kDragToAdd) << "a playlist exists, and drag-to-add comes first";
    ASSERT_TRUE(tips->visibleAnchorRect());
    EXPECT_EQ(*tips->visibleAnchorRect(), firstRowInWindow());
    // The second row is fully in view, so equal heights show that the first row's rectangle has
    // not been cut.
    EXPECT_EQ(tips->visibleAnchorRect()->height(), list()->visualRect(list()->model()->index(1, 0)).height());

    // Half of the first row scrolled away: the tip points at the half still in view.
    list()->verticalScrollBar()->setValue(list()->visualRect(list()->model()->index(0, 0)).height() / 2);
    settle();
    ASSERT_TRUE(tips->visibleAnchorRect());
    EXPECT_EQ(*tips->visibleAnchorRect(), firstRowInWindow());
    EXPECT_EQ(tips->visibleAnchorRect()->top(), list()->viewport()->mapTo(window.get(), QPoint(0, 0)).y());

    // Far enough to take the first row out of view. The anchors report this at once, but the tip
    // on screen stays until the poll interval has passed.
    list()->verticalScrollBar()->setValue(600);
    settle();
    EXPECT_FALSE(tips->anchorVisible(FirstSongRowAnchors::kDragToAdd));
    EXPECT_FALSE(tips->anchorVisible(FirstSongRowAnchors::kClipDetailTap));
    clock.advanceMs(TutorialController::kAnchorPollMs);
    EXPECT_EQ(visibleId(), QString()) << "the tip goes with its row at the next poll";

    list()->verticalScrollBar()->setValue(0);
    settle();
    EXPECT_TRUE(tips->anchorVisible(FirstSongRowAnchors::kClipDetailTap));
}

TEST_F(LibraryTipAnchorsTest, AnEmptyLibraryOffersTheTipsNothingToPointAt)
{
    // A playlist exists here, so the missing row alone keeps the drag tip away.
    build(0, true);
    EXPECT_EQ(list()->model()->rowCount(), 0);
    EXPECT_FALSE(tips->anchorVisible(FirstSongRowAnchors::kDragToAdd));
    EXPECT_FALSE(tips->anchorVisible(FirstSongRowAnchors::kClipDetailTap));
    EXPECT_EQ(visibleId(), QString());
}

TEST_F(LibraryTipAnchorsTest, ARowTapCountsTheDetailGestureAndEndsItsTip)
{
    build(250, false);
    // The row tap reports its gesture to the registered controller, so this has to come before the
    // click for the count to rise.
    registerTutorialController(tips.get());
    ASSERT_EQ(visibleId(), FirstSongRowAnchors::kClipDetailTap) << "without a playlist only the tap tip can show";
    // The second row is tapped, not the one the tip points at: opening any song's detail counts as
    // the gesture and ends the tip.
    const QRect second = list()->visualRect(list()->model()->index(1, 0));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, QPoint(second.left() + 200, second.center().y()));
    ASSERT_TRUE(page->selectedClipId());
    EXPECT_EQ(page->selectedClipId(), appStore->rows().at(1)->clipId);
    EXPECT_EQ(tips->gestureCount(QStringLiteral("clip_detail_open")), 1);
    EXPECT_EQ(visibleId(), QString());
}

}  // namespace
