/*
 * Drives a BrowseSurface against a synthetic engine and a virtual clock, and checks what it asks
 * for, what it shows and how it answers clicks. A filter change travels from the filter store
 * through the surface and the query store to the engine, whose recorded queries the tests count
 * and read; the reply comes back the same way into labels and list rows. Nothing arrives until
 * settle() has run the event loop, so a test builds the surface, settles, and only then looks.
 * Filters or engine replies meant for the first query are set before makeSurface().
 */
#include "widgets/library/browse_surface.h"

#include "models/clip/query_clip_row.h"
#include "platform/virtual_clock.h"
#include "services/library/library_replies.h"
#include "services/library/query_clips_request.h"
#include "state/library/library_filter_store.h"
#include "state/library/processing_posture_store.h"
#include "state/library/query_library_store.h"
#include "state/mix_store.h"
#include "support/engine_frame_of.h"
#include "support/synthetic_library_engine.h"
#include "support/task_runner.h"
#include "widgets/library/browse_controls_plan.h"
#include "widgets/library/clip_row_tile.h"
#include "widgets/library/song_list_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include <QCoroTask>
#include <nlohmann/json.hpp>

namespace {

// Reports that the bulk action changed nothing. The select-mode test depends on the false: after
// it the surface stays in select mode with its selection intact.
QCoro::Task<bool> nothingChanged(QWidget*, QueryRowList)
{
    co_return false;
}

// Taking the text by value gives the coroutine its own copy of the reply as it stood at the call,
// whatever the test writes into its string afterwards.
QCoro::Task<EngineResult<ProcessingPosture>> postureReply(std::string json)
{
    co_return LibraryReplies::processingPosture(TestSupport::engineFrameOf(json));
}

// Fills the posture store's write slot. It answers with a failure, so a write made by accident
// could not pass for a success.
QCoro::Task<EngineResult<void>> notWrittenHere(std::optional<bool>, std::optional<bool>, std::optional<bool>)
{
    co_return EngineFailure::notConnected();
}

class BrowseSurfaceTest : public ::testing::Test {
protected:
    // The connection status is set before a surface exists, because a surface that is not
    // connected shows its connection error instead of the library view, as the unknown-field test
    // ends by checking.
    explicit BrowseSurfaceTest(int librarySize = 250)
        : engine(librarySize)
        , store(queryClipsThrough(engine.request()), clock)
        , mix(clock)
    {
        mix.setWsStatus(MixStore::kStatusConnected);
    }

    // The surface gets plain pointers to the fixture's stores and clock. The fixture owns the
    // surface, so the returned reference holds until the next makeSurface() call or the end of the
    // test.
    BrowseSurface& makeSurface(BrowseSurfaceInputs inputs = defaultInputs(), QSize size = {1000, 700},
                               ProcessingPostureStore* posture = nullptr)
    {
        surface = std::make_unique<BrowseSurface>(
            BrowseSurface::Services{&filters, &store, &mix, nullptr, nullptr, &clock, posture}, std::move(inputs));
        surface->resize(size);
        surface->show();
        return *surface;
    }

    // Static because it serves as a default argument of makeSurface(), where a non-static member
    // could not be called. The key "hide" ends up in the object name of the bulk button,
    // library_curation_bulk_action_hide.
    static BrowseSurfaceInputs defaultInputs()
    {
        BrowseSurfaceInputs inputs;
        inputs.searchHint = QStringLiteral("Search title or artist…");
        inputs.emptyText = QStringLiteral("No songs yet.");
        inputs.bulkActions = {BrowseBulkAction{QStringLiteral("hide"), QStringLiteral("Hide"), QIcon(), &nothingChanged}};
        return inputs;
    }

    // Lets the surface hand its query over and the store answer it.
    void settle()
    {
        // One pass can queue work for the next, such as a reply that leads to a repaint, hence
        // several. The virtual clock does not move here, so a pending search delay stays pending.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // "field/kind/bins" of each facet of the last query sent.
    QStringList lastFacets() const
    {
        QStringList facets;
        // Needs at least one recorded query, so the tests assert the query count first. A facet
        // without bins stops after its kind: "bpm/histogram/24" but "lyrics_status/counts".
        for (const OrderedJson& facet : engine.queries().back().at("facets")) {
            QString line = QString::fromStdString(facet.at("field").get<std::string>()) + u'/'
                           + QString::fromStdString(facet.at("kind").get<std::string>());
            if (facet.contains("bins"))
                line += u'/' + QString::number(facet.at("bins").get<int>());
            facets.append(line);
        }
        return facets;
    }

    // Looks a widget up by object name and type together. A wrong type gives null just as a
    // missing widget does, which is why most results are asserted before use.
    template <typename T>
    T* find(const QString& key) const
    {
        return surface->findChild<T*>(key);
    }

    // The order of these members matters. The constructor builds the store from the engine and the
    // clock, and the mix store from the clock, so those two come first. The surface comes last and
    // is therefore destroyed first, while the stores it points to still exist.
    VirtualClock clock;
    SyntheticLibraryEngine engine;
    QueryLibraryStore store;
    MixStore mix;
    LibraryFilterStore filters;
    std::unique_ptr<BrowseSurface> surface;
};

TEST_F(BrowseSurfaceTest, AsksForTheFixedFacetsAndAMoodHistogramForABareMoodFilter)
{
    makeSurface();
    settle();
    ASSERT_EQ(engine.queries().size(), 1u);
    EXPECT_EQ(lastFacets(), (QStringList{"bpm/histogram/24", "duration_seconds/histogram/12", "lyrics_status/counts"}));

    surface->setInputs(surface->inputs());
    settle();
    EXPECT_EQ(engine.queries().size(), 1u) << "a rebuild with the same filters sends nothing";

    // A bare "mood" names no value. It adds one histogram, for mood_happy, after the three fixed
    // facets, whose order and bins stay as they were.
    filters.toggleFilter(QStringLiteral("mood"));
    settle();
    ASSERT_EQ(engine.queries().size(), 2u);
    EXPECT_EQ(lastFacets(), (QStringList{"bpm/histogram/24", "duration_seconds/histogram/12", "lyrics_status/counts",
                                         "mood_happy/histogram/10"}));
}

TEST_F(BrowseSurfaceTest, SearchWaits250MillisecondsAndTextErasedMeanwhileSendsNothing)
{
    makeSurface();
    settle();
    const size_t before = engine.queries().size();
    auto* search = find<QLineEdit>(QStringLiteral("library_curation_search_field"));
    ASSERT_NE(search, nullptr);

    // The virtual clock stands still while keys are typed, so the delay runs only through
    // advanceMs(). The two backspaces come at 100 ms, before the delay is over, and the further
    // 400 ms outlast any delay they start. The text is then empty again, as the filter store
    // already has it, so no query goes out.
    QTest::keyClicks(search, QStringLiteral("ab"));
    clock.advanceMs(100);
    QTest::keyClick(search, Qt::Key_Backspace);
    QTest::keyClick(search, Qt::Key_Backspace);
    clock.advanceMs(400);
    settle();
    EXPECT_TRUE(filters.searchText().isEmpty());
    EXPECT_EQ(engine.queries().size(), before);

    // The text reaches the filter store trimmed and in lower case, " AB " as "ab". Stopping at 249
    // ms and adding one more pins the delay to exactly 250.
    QTest::keyClicks(search, QStringLiteral(" AB "));
    clock.advanceMs(249);
    EXPECT_TRUE(filters.searchText().isEmpty());
    clock.advanceMs(1);
    EXPECT_EQ(filters.searchText().toStdString(), "ab");
    settle();
    EXPECT_EQ(engine.queries().size(), before + 1);
}

TEST_F(BrowseSurfaceTest, SummaryCountsTheMatchesAndTheLoadedWindow)
{
    // Set before the surface is built, so the first query already carries the filter. The wording
    // depends on it: with a filter the summary says how many songs match, without one it gives
    // just the total.
    filters.toggleFilter(QStringLiteral("bpm:90-120"));
    makeSurface();
    settle();
    ASSERT_EQ(store.rows().size(), 100);
    auto* summary = find<QLabel>(QStringLiteral("library_curation_library_summary"));
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->text().toStdString(), "250 songs match · showing 100.");
    EXPECT_TRUE(find<QWidget>(QStringLiteral("library_curation_view_filters_active_notice"))->isVisible());

    filters.clear();
    settle();
    // Each scroll to the end can bring in another page. The query bound ends the loop if requests
    // keep going out while the rows never reach 250.
    while (store.rows().size() < 250 && engine.queries().size() < 10) {
        surface->list()->scrollToBottom();
        settle();
    }
    EXPECT_EQ(summary->text().toStdString(), "250 songs.") << "the footer paged in the rest";
}

TEST_F(BrowseSurfaceTest, MixControlsAndTrailingControlsMoveAtTheBreakpoints)
{
    // Where a control sits is read from its parent: sharing the search field's parent means
    // standing in the same row. The widths lie one pixel either side of the breakpoint, 911 and
    // 912, and then just below the second one, 559.
    auto* mixControls = new QPushButton(QStringLiteral("Mix my music"));
    BrowseSurfaceInputs inputs = defaultInputs();
    inputs.mixControls = mixControls;
    BrowseSurface& browse = makeSurface(inputs, {911, 600});
    auto* search = find<QLineEdit>(QStringLiteral("library_curation_search_field"));
    auto* toggle = find<QPushButton>(QStringLiteral("library_curation_select_toggle"));
    EXPECT_NE(mixControls->parentWidget(), search->parentWidget()) << "911: above the row";
    browse.resize(912, 600);
    EXPECT_EQ(mixControls->parentWidget(), search->parentWidget()) << "912: leads the row";
    EXPECT_EQ(toggle->parentWidget(), search->parentWidget());
    browse.resize(559, 600);
    EXPECT_NE(toggle->parentWidget(), search->parentWidget()) << "559: trailing controls wrap";

    struct Case {
        int width;
        bool search;
        bool wrapped;
    };
    // The plan is asked directly here because wrapping also depends on the search field. At 559
    // the trailing controls wrap only if there is a search field to share the row with; at 560
    // they fit beside it.
    for (const Case c : {Case{559, true, true}, Case{559, false, false}, Case{560, true, false}}) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(BrowseControlsPlan::at(c.width, false, c.search, 2).trailingWrapped, c.wrapped);
    }
}

TEST_F(BrowseSurfaceTest, UnknownFieldErrorExplainsAndOffersTheDefaultOrder)
{
    // Installed before the surface exists, so its very first query fails. The headline is chosen
    // by the error code and shows fixed wording; the engine's own message, with its markup, does
    // not appear in it.
    engine.setReply(OrderedJson{{"status", "error"}, {"code", "unknown_field"}, {"message", "no field <b>mood</b>"}});
    makeSurface();
    settle();
    auto* headline = find<QLabel>(QStringLiteral("library_curation_library_load_error"));
    ASSERT_NE(headline, nullptr);
    EXPECT_EQ(headline->text().toStdString(), "The host doesn't support this library view.");
    EXPECT_NE(find<QPushButton>(QStringLiteral("library_curation_library_retry")), nullptr);
    auto* fallback = find<QPushButton>(QStringLiteral("library_curation_library_sort_fallback"));
    ASSERT_NE(fallback, nullptr);
    fallback->click();
    EXPECT_EQ(filters.querySortName().toStdString(), "defaultOrder");

    mix.setWsStatus(QStringLiteral("reconnecting"));
    settle();
    // Looked up again because the change of status may have rebuilt the error view, and the
    // earlier pointer would then refer to a label that is gone.
    headline = find<QLabel>(QStringLiteral("library_curation_library_load_error"));
    ASSERT_NE(headline, nullptr);
    EXPECT_EQ(headline->text().toStdString(), "Not connected to the host. Select Retry once the connection is back.");
}

TEST_F(BrowseSurfaceTest, SelectModeTogglesChecksInsteadOfTappingAndKeepsTheSelectionWhenNothingChanged)
{
    QStringList tapped;
    BrowseSurfaceInputs inputs = defaultInputs();
    inputs.onRowTap = [&tapped](const QueryRowPtr& row) { tapped.append(row->clipId); };
    makeSurface(inputs);
    settle();
    SongListView* list = surface->list();
    // visualRect() answers in viewport coordinates, so the clicks go to the viewport and not to
    // the list itself.
    const QRect first = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    ASSERT_EQ(tapped.size(), 1);
    EXPECT_EQ(tapped.first(), store.rows().first()->clipId);

    // From here on the same click on the same row checks it instead of calling onRowTap, so the
    // count of taps stays at one while the selection gains the row's id.
    find<QPushButton>(QStringLiteral("library_curation_select_toggle"))->click();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(tapped.size(), 1) << "no tap in select mode";
    EXPECT_EQ(surface->selectedIds(), QSet<QString>{store.rows().first()->clipId});
    auto* hide = find<QPushButton>(QStringLiteral("library_curation_bulk_action_hide"));
    ASSERT_NE(hide, nullptr);
    EXPECT_TRUE(hide->isEnabled());
    hide->click();
    settle();
    EXPECT_TRUE(surface->selecting());
    EXPECT_EQ(surface->selectedIds().size(), 1);
}

TEST_F(BrowseSurfaceTest, APostureReadRepaintsTheReadinessDotsOfMainReadySongs)
{
    std::string reply;
    // The reader captures the string by reference, so each step below can put in a new reply and
    // have the next refresh() fetch it.
    ProcessingPostureStore posture([&reply] { return postureReply(reply); }, notWrittenHere);
    makeSurface(defaultInputs(), {1000, 700}, &posture);
    settle();

    SongListView* list = surface->list();
    int mainReady = -1;
    // Looks for a row whose dot depends on the posture. Hidden and mix-ready rows are passed over
    // because those states win whatever the posture is, and the row's centre must be inside the
    // viewport because the dot's colour is read from a grab of it.
    for (int i = 0; i < store.rows().size() && mainReady < 0; ++i) {
        const QueryClipRow& row = *store.rows().at(i);
        if (row.isMainReady.value_or(false) && !row.isMixReady.value_or(false) && !row.hidden.value_or(false)
            && list->viewport()->rect().contains(list->visualRect(list->model()->index(i, 0)).center()))
            mainReady = i;
    }
    ASSERT_GE(mainReady, 0) << "a main-ready song in view";
    const QueryClipRow& row = *store.rows().at(mainReady);
    const QRect rect = list->visualRect(list->model()->index(mainReady, 0));
    const QPoint dot = surface->tile()->geometry(rect, row, list->font()).dot.center();
    // Takes the painted colour and the tooltip at the same point, the centre of the dot, so the
    // two are checked as a pair.
    const auto shown = [&] {
        return std::pair{list->viewport()->grab().toImage().pixel(dot),
                         surface->tile()->tooltipAt(rect, row, mainReady, list->font(), dot).toStdString()};
    };
    EXPECT_EQ(shown(), std::pair(QRgb(0xFFFFC107), std::string("Not ready for mashups yet."))) << "no posture read yet";

    // The steps share one store and run in order, so each also shows that the previous posture has
    // been replaced. Light admission decides the colour and "Plays in mixes."; a main-only posture
    // drops the part that promises mashups later, such as the "yet" in "Not ready for mashups
    // yet."
    struct Step {
        const char* name;
        const char* posture;
        bool lightAdmission;
        QRgb colour;
        const char* tooltip;
    };
    for (const Step& step : {
             Step{"light admission", "fast_start", true, 0xFF9CCC65, "Plays in mixes. Not ready for mashups yet."},
             Step{"light admission, main only", "pinned_main_only", true, 0xFF9CCC65, "Plays in mixes."},
             Step{"main only", "main_only_host", false, 0xFFFFC107, "Not ready for mashups."},
             Step{"full", "full", false, 0xFFFFC107, "Not ready for mashups yet."},
         }) {
        // The other two flags are false in every step, even for pinned_main_only, so the
        // differences can come only from the posture name and light_admission_active.
        reply = std::string(R"({"status":"success","posture":")") + step.posture
                + R"(","pin_main_only":false,"fast_start_light_intake":false,"light_admission_active":)"
                + (step.lightAdmission ? "true" : "false") + "}";
        TestSupport::run(posture.refresh());
        EXPECT_EQ(shown(), std::pair(step.colour, std::string(step.tooltip))) << step.name;
    }
}

}  // namespace
