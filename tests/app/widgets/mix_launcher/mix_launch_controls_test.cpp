/*
 * Drives the controls that start a mix or pick its opening song with real clicks on an exposed
 * page, and checks what they show and what reaches the simulated engine. Launches and picks run as
 * coroutines, so a test clicks, waits until a sheet opens or a flag changes, and then answers the
 * sheet. The sheet tests take their songs from a synthetic library and hold the running task
 * themselves. The last test needs no engine and checks how a widget finds the launcher above it.
 */
#include "widgets/mix_launcher/mix_button.h"

#include "models/clip/query_clip_row.h"
#include "services/engine_link/link_engine_request.h"
#include "services/playlists/playlist_requests.h"
#include "state/library/playlist_store.h"
#include "state/library/query_library_store.h"
#include "state/mix_status_store.h"
#include "models/library/pool_change.h"
#include "support/engine_link_fixture.h"
#include "launch_test_services.h"
#include "support/parsed_json.h"
#include "support/synthetic_library_engine.h"
#include "widgets/library/browse_surface.h"
#include "widgets/library/song_list_view.h"
#include "widgets/mix_launcher/launch_questions.h"
#include "widgets/mix_launcher/mix_launcher.h"
#include "widgets/mix_launcher/opener_picker_sheet.h"
#include "widgets/mix_launcher/opener_reselect_sheet.h"
#include "widgets/mix_launcher/pool_restatement.h"
#include "widgets/mix_launcher/start_mix_from_song_button.h"
#include "widgets/mix_launcher/start_with_mix_controls.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"

#include <QCoroSignal>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Frame = EngineSim::Frame;

class MixLaunchControlsTest : public EngineLinkFixture {
protected:
    // The base fixture is set up first. The overlay and host become children of the page, which
    // owns and deletes them. The page must be on screen before a test runs, since clicks are sent
    // to real widgets.
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        page.resize(1000, 800);
        overlay = new OverlayHost(&page, clock);
        host = new QWidget(&page);
        host->resize(600, 60);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    }

    [[nodiscard]] MixLaunchServices services() { return launchServices(service, playlists, status, mixStore, clock); }

    template <typename T = QWidget>
    [[nodiscard]] T* find(const QString& key) const
    {
        return page.findChild<T*>(key);
    }
    [[nodiscard]] OverlayDialog* sheet(const QString& key) const
    {
        // Closed sheets linger until the event loop deletes them.
        for (OverlayDialog* dialog : page.findChildren<OverlayDialog*>(key)) {
            if (!dialog->isClosed())
                return dialog;
        }
        return nullptr;
    }
    // Presses `key` on the open sheet on top, else anywhere on the page.
    void press(const QString& key)
    {
        // The last open sheet in child order is taken as the one on top, and with none open the
        // search covers the whole page. If an open sheet lacks the key, the assertion fails and
        // the page below it is not searched.
        QWidget* scope = &page;
        for (OverlayDialog* dialog : page.findChildren<OverlayDialog*>()) {
            if (!dialog->isClosed())
                scope = dialog;
        }
        auto* button = scope->findChild<QAbstractButton*>(key);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    [[nodiscard]] QString snackKey() const { return overlay->currentSnackBar() ? overlay->currentSnackBar()->objectName() : QString(); }

    QWidget page;
    OverlayHost* overlay = nullptr;
    QWidget* host = nullptr;
    PlaylistRequests playlistRequests{service};
    // Takes the address of playlistRequests, so it must stay declared after it. The lambda reads
    // the link's state when it is called, so a later connect is seen.
    PlaylistStore playlists{&playlistRequests, [this] { return service.isConnected(); }, nullptr, clock};
    MixStatusStore status{clock};
};

TEST_F(MixLaunchControlsTest, TheMixButtonFollowsItsSongCountSeedAndLaunch)
{
    MixButton::Fields fields{.key = QStringLiteral("playlist_mix_Gym"), .playlists = {QStringLiteral("Gym")},
                             .label = QStringLiteral("\"Gym\""), .tooltip = QStringLiteral("Mix this playlist"), .songCount = 0};
    auto* button = new MixButton(services(), fields, host);
    EXPECT_EQ(button->objectName(), "playlist_mix_Gym");
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->toolTip(), "No songs on this playlist yet");

    // An unset count means unknown, not empty, so the button stays enabled and shows its own
    // tooltip again.
    fields.songCount = std::nullopt;
    button->setFields(fields);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->toolTip(), "Mix this playlist");
    fields.seed = OpenerSeed{QStringLiteral("c1"), QStringLiteral("Song A")};
    button->setFields(fields);
    EXPECT_EQ(button->toolTip(), "Mix \"Gym\", starting with Song A");
    EXPECT_EQ(button->height(), MixButton::kPlainHeight);
    fields.prominent = true;
    button->setFields(fields);
    EXPECT_EQ(button->height(), MixButton::kProminentHeight);

    // One launch at a time: the thin-vocals question holds this one open.
    connectToSim();
    // The count is still unset, so the launch asks the engine, and an answer of 1 song is few
    // enough to bring up the thin-vocals question.
    sim.reply(QStringLiteral("query_clips"), {{"status", "ok"}, {"total_matched", 1}});
    button->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sheet(LaunchQuestions::kThinVocalsSheet) != nullptr; }));
    EXPECT_TRUE(button->busy());
    EXPECT_FALSE(button->isEnabled());
    // The button is disabled, so this click must start nothing. Settling gives a second query time
    // to arrive before they are counted.
    button->click();
    settle();
    EXPECT_EQ(sim.receivedActions(QStringLiteral("query_clips")).size(), 1u);
    // Closing the sheet without an answer ends the launch as well. Busy may drop later than the
    // close, hence the wait.
    sheet(LaunchQuestions::kThinVocalsSheet)->close();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !button->busy(); }));
    EXPECT_TRUE(button->isEnabled());
}

// Answers the pick once `release` is pressed.
QCoro::Task<std::optional<OpenerSeed>> pickOnRelease(QPointer<QPushButton> release, std::optional<OpenerSeed> song)
{
    // Suspends until the click. The parameters are copied into the coroutine, so the answer does
    // not depend on the caller's variable.
    co_await qCoro(release.data(), &QPushButton::clicked);
    co_return song;
}

// An answer belongs to the selection it was asked for. The pick is held open by a release button,
// so the selection can change between the question and its answer.
TEST_F(MixLaunchControlsTest, AnOpeningSongPickedAfterTheSelectionChangedIsDropped)
{
    const OpenerSeed song{QStringLiteral("c1"), QStringLiteral("Song A")};
    auto* release = new QPushButton(host);
    StartWithMixControls::Fields fields{.playlists = {}, .label = QStringLiteral("your music"), .text = QStringLiteral("Mix my music"),
                                        .tooltip = QStringLiteral("Mix all your songs that can play"), .prominent = true,
                                        .buttonKey = QStringLiteral("library_mix_my_music")};
    auto* controls = new StartWithMixControls(services(), fields, host);
    controls->show();
    controls->setPickOpener([&](QWidget*, BrowseScope scope) {
        EXPECT_EQ(scope, BrowseScope{});
        return pickOnRelease(release, song);
    });
    auto* chip = find<QPushButton>(StartWithMixControls::kChipKey);
    EXPECT_EQ(chip->text(), "Opening song: Auto");
    EXPECT_FALSE(find(StartWithMixControls::kClearKey)->isVisibleTo(host));

    // The first pick is now waiting. The new fields arrive before its answer, so the released song
    // is dropped and the seed stays unset. The second pick below sees no such change and is kept.
    chip->click();
    fields.playlists = {QStringLiteral("Gym")};
    controls->setFields(fields);
    release->click();
    settle();
    EXPECT_EQ(controls->seed(), std::nullopt);

    chip->click();
    release->click();
    settle();
    EXPECT_EQ(controls->seed(), song);
    EXPECT_EQ(chip->text(), "Opening song: Song A");
    EXPECT_TRUE(find(StartWithMixControls::kClearKey)->isVisibleTo(host));
    EXPECT_EQ(find(QStringLiteral("library_mix_my_music"))->toolTip(), "Mix your music, starting with Song A");

    press(StartWithMixControls::kClearKey);
    EXPECT_EQ(controls->seed(), std::nullopt);
    EXPECT_EQ(chip->text(), "Opening song: Auto");
    EXPECT_EQ(find(QStringLiteral("library_mix_my_music"))->toolTip(), "Mix all your songs that can play");
}

TEST_F(MixLaunchControlsTest, StartHereFollowsTheRoleAndReadinessAndRestatesTheKnownLanes)
{
    auto* button = new StartMixFromSongButton(services(), QStringLiteral("c9"), QStringLiteral("Song Z"), std::nullopt, host);
    // This local hides the fixture's press method for the rest of the test, which is why the call
    // further down is written with this->.
    auto* press = find<QPushButton>(StartMixFromSongButton::kKey);
    EXPECT_TRUE(press->isEnabled());
    EXPECT_EQ(press->toolTip(), "Rebuild the mix from scratch, starting with this song");
    // Readiness has three states. Unset, as passed to the constructor above, leaves the button
    // enabled, while false disables it and changes the tooltip.
    button->setSong(QStringLiteral("c9"), QStringLiteral("Song Z"), false);
    EXPECT_FALSE(press->isEnabled());
    EXPECT_EQ(press->toolTip(), "Still getting ready. This song can't open a mix yet.");
    // The button hides for a guest and returns once the role is host again. No setSong call is
    // needed in between, because the button follows the store.
    mixStore.setConnectionClass(ConnectionClass::guest);
    EXPECT_FALSE(button->isVisibleTo(host));
    mixStore.setConnectionClass(ConnectionClass::host);
    EXPECT_TRUE(button->isVisibleTo(host));

    connectToSim();
    sim.reply(QStringLiteral("rebuild_mix_with_seed"), {{"status", "success"}});
    // Makes just the main lane known to the status store. The vocals lane stays unknown, and the
    // sent frame is checked for this difference below.
    const TestSupport::ParsedJson swapped(R"({"collection":"main","phase":"swapped","playlist_names":["Gym"]})");
    status.applyPoolChanged(PoolChange::fromJson(swapped.object()).value());
    button->setSong(QStringLiteral("c9"), QStringLiteral("Song Z"), true);
    press->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sheet(LaunchQuestions::kRebuildSheet) != nullptr; }));
    EXPECT_EQ(find<QLabel>(LaunchQuestions::kRebuildBody)->text(), "The mix starts with this song. Press Play when you're ready.")
        << "no part is built yet";
    press->click();
    EXPECT_FALSE(press->isEnabled()) << "busy while the question is open";
    this->press(LaunchQuestions::kRebuildConfirm);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !button->busy(); }));
    const auto sent = sim.receivedActions(QStringLiteral("rebuild_mix_with_seed"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front()["seed_clip_id"], "c9");
    EXPECT_EQ(sent.front()["main_playlists"], Frame::array({"Gym"}));
    EXPECT_EQ(sent.front()["vocal_playlists"], Frame::array()) << "an unknown lane is left alone";
    EXPECT_EQ(snackKey(), "mix_rebuild_started_snackbar");
}

// An unset pool and an empty one both give an empty list, but just the unset one is logged, since
// there the list stands for missing knowledge and not for a real selection.
TEST_F(MixLaunchControlsTest, APoolRestatementGuessesNothing)
{
    const QString line = QStringLiteral("pool is UNKNOWN on this client");
    EXPECT_EQ(poolRestatementFor(QStringList{}, QStringLiteral("main")), QStringList());
    EXPECT_FALSE(log.contains(line));
    EXPECT_EQ(poolRestatementFor(QStringList{QStringLiteral("Gym")}, QStringLiteral("main")), QStringList{QStringLiteral("Gym")});
    EXPECT_EQ(poolRestatementFor(std::nullopt, QStringLiteral("vocals")), QStringList());
    EXPECT_EQ(log.lines().filter(line).size(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("[debug] [mix] the vocals pool is UNKNOWN on this client — sending the "
                                            "\"leave the pool alone\" empty list rather than guessing a selection")));
}

// Adds a synthetic library and a holder for one running sheet, so that a sheet can be awaited as a
// coroutine while the test clicks in it.
class OpenerSheetsTest : public MixLaunchControlsTest {
protected:
    [[nodiscard]] MixLaunchServices pickerServices()
    {
        // The local takes over the method's name. Its queries are pointed at the synthetic
        // library, while the link, stores and clock stay the fixture's own.
        MixLaunchServices pickerServices = services();
        pickerServices.queries = LibraryQueries(library.request());
        return pickerServices;
    }
    template <typename T>
    std::shared_ptr<TestSupport::Started<T>> start(QCoro::Task<T> task)
    {
        // The outcome is shared between the test and the capturing coroutine, so the test can keep
        // reading it. The member holds one task at a time, and the tests wait for done before they
        // start the next.
        auto outcome = std::make_shared<TestSupport::Started<T>>();
        running.emplace(TestSupport::detail::capture(std::move(task), outcome));
        return outcome;
    }
    // Taps the first song of the picker on top.
    void tapFirstSong()
    {
        OverlayDialog* picker = sheet(OpenerPickerSheet::kSheet);
        ASSERT_NE(picker, nullptr);
        auto* surface = picker->findChild<BrowseSurface*>();
        // Rows arrive after the sheet opens, and without a first row there is no rectangle to
        // click.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return surface->list()->model()->rowCount() > 0; }));
        SongListView* list = surface->list();
        // The rectangle is in viewport coordinates, so the click must go to the viewport and not
        // to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    }

    SyntheticLibraryEngine library{20};
    std::optional<QCoro::Task<>> running;
};

TEST_F(OpenerSheetsTest, ThePickerListsTheScopeAndAnswersTheTappedSong)
{
    auto cancelled = start(showOpenerPickerSheet(host, pickerServices(), BrowseScope{QStringLiteral("Gym"), {}}));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sheet(OpenerPickerSheet::kSheet) != nullptr; }));
    OverlayDialog* picker = sheet(OpenerPickerSheet::kSheet);
    EXPECT_EQ(find<QLabel>(OpenerPickerSheet::kTitle)->text(), "Start the mix with…");
    EXPECT_GE(picker->height(), int(page.height() * 0.9));
    const BrowseSurfaceInputs& inputs = picker->findChild<BrowseSurface*>()->inputs();
    EXPECT_EQ(inputs.searchHint, "Search by title or artist");
    EXPECT_TRUE(inputs.hideChips);
    EXPECT_TRUE(inputs.bulkActions.isEmpty());
    EXPECT_EQ(inputs.sortAxes.size(), 5);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !library.queries().empty(); }));
    EXPECT_EQ(library.queries().back().at("scope").at("name"), "Gym");
    press(OpenerPickerSheet::kCancel);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cancelled->done; }));
    // There are two levels of optional. The outer one is set when the task returned an answer at
    // all, and the inner one is empty because the sheet was cancelled.
    ASSERT_TRUE(cancelled->result.has_value());
    EXPECT_EQ(*cancelled->result, std::nullopt);

    auto picked = start(showOpenerPickerSheet(host, pickerServices(), BrowseScope{}));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sheet(OpenerPickerSheet::kSheet) != nullptr; }));
    tapFirstSong();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return picked->done; }));
    ASSERT_TRUE(picked->result && *picked->result);
    EXPECT_FALSE((*picked->result)->clipId.isEmpty());
    EXPECT_FALSE((*picked->result)->label.isEmpty());
}

TEST_F(OpenerSheetsTest, TheReselectSheetOffersSuggestionsInOrderThenTheSearch)
{
    // The last number of each entry ends up in the key of its row, so c4 is found under 2 and c8
    // under 0. List order decides the position, so c4 comes first despite its larger number.
    const QList<SecondaryMainView> suggestions{{QStringLiteral("c4"), false, std::nullopt, 2},
                                               {QStringLiteral("c8"), false, std::nullopt, 0}};
    const auto labelOf = [](const SecondaryMainView& view) { return QStringLiteral("Song ") + view.toClipId; };
    auto chosen = start(showOpenerReselectSheet(host, pickerServices(), suggestions, QStringLiteral("<b>Opener</b>"), labelOf,
                                                BrowseScope{}));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sheet(OpenerReselectSheet::kSheet) != nullptr; }));
    EXPECT_EQ(find<QLabel>(OpenerReselectSheet::kConsequence)->text(),
              "The mix starts with <b>Opener</b>. Picking another song rebuilds it. Press Play when you're ready.");
    EXPECT_EQ(find<QLabel>(OpenerReselectSheet::kConsequence)->textFormat(), Qt::PlainText);
    auto* first = find<QWidget>(OpenerReselectSheet::kAlternativePrefix + "2");
    auto* second = find<QWidget>(OpenerReselectSheet::kAlternativePrefix + "0");
    ASSERT_TRUE(first && second);
    EXPECT_LT(first->y(), second->y());
    EXPECT_EQ(find(OpenerReselectSheet::kNoAlternatives), nullptr);
    press(OpenerReselectSheet::kAlternativePrefix + "0");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return chosen->done; }));
    EXPECT_EQ(*chosen->result, (OpenerSeed{QStringLiteral("c8"), QStringLiteral("Song c8")}));

    auto searched = start(showOpenerReselectSheet(host, pickerServices(), {}, QStringLiteral("Opener"), labelOf, BrowseScope{}));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sheet(OpenerReselectSheet::kSheet) != nullptr; }));
    EXPECT_NE(find(OpenerReselectSheet::kNoAlternatives), nullptr);
    press(OpenerReselectSheet::kSearchAll);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sheet(OpenerPickerSheet::kSheet) != nullptr; }));
    // The picker's answer passes through to the waiting reselect task, and the reselect sheet has
    // to be closed by then as well.
    tapFirstSong();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return searched->done; }));
    ASSERT_TRUE(searched->result && *searched->result);
    EXPECT_EQ(sheet(OpenerReselectSheet::kSheet), nullptr);
}

}  // namespace

namespace {

// The lookup starts at the button and goes up through the page to the shell, where the launcher
// was attached. The separate widget has no launcher above it and must get null.
TEST(MixLauncherLookup, FindsTheNearestLauncherAboveAndNoneElsewhere)
{
    QWidget shell;
    auto* page = new QWidget(&shell);
    auto* button = new QWidget(page);
    QWidget elsewhere;
    QStringList switched;
    new MixLauncher([&switched](const QString& label) { switched << label; }, &shell);
    MixLauncher* launcher = MixLauncher::maybeOf(button);
    ASSERT_NE(launcher, nullptr);
    launcher->selectTab(QStringLiteral("Live Mix"));
    EXPECT_EQ(switched, QStringList{QStringLiteral("Live Mix")});
    EXPECT_EQ(MixLauncher::maybeOf(&elsewhere), nullptr);
}

}  // namespace
