/*
 * Checks the mix source card together with a PlaylistStore, the engine link and an overlay host on
 * one page. Hydrating the store fills the slots; clicking a slot opens the picker, and its Apply
 * button sends the change through the store, whose outcome comes back as a new slot value or as a
 * snack bar. Tests that expect a frame to be sent must connect to the simulated engine first.
 */
#include "widgets/home_mix/mix_source_card.h"

#include "services/engine_link/engine_heartbeat.h"
#include "services/playlists/playlist_requests.h"
#include "state/library/playlist_store.h"
#include "support/engine_link_fixture.h"
#include "support/memory_preference_store.h"
#include "support/task_runner.h"
#include "widgets/home_mix/mix_source_picker.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/home_mix/mix_source_slot.h"
#include "widgets/home_mix/mix_source_values.h"
#include "widgets/overlay/overlay_host.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using TestSupport::waitUntil;

const QString kChill = QStringLiteral("Chill");
const QString kFocus = QStringLiteral("Focus");
// How far the clock moves before a withheld switch is taken as unanswered: the request's own
// timeout plus one heartbeat interval.
constexpr qint64 kSwitchTimeoutMs = PlaylistRequests::kSetPlaylistsTimeout.count() + EngineHeartbeat::kIntervalMs;

TEST(MixSourceSlotValueTest, NamesTheSelectionAndItsSongCount)
{
    struct Case {
        const char* name;
        QStringList selection;
        std::optional<qint64> count;
        QString value;
    };
    // An empty selection means everything and shows no count. One playlist is named, while two or
    // more shorten to their number. An unset count is left out, whereas 0 is shown as "0 songs";
    // only exactly 1 takes the singular.
    for (const Case& row : {
             Case{"everything", {}, std::nullopt, QStringLiteral("Everything")},
             Case{"one_with_count", {kChill}, 12, QStringLiteral("Chill · 12 songs")},
             Case{"one_without_count", {kChill}, std::nullopt, QStringLiteral("Chill")},
             Case{"one_song", {kChill, kFocus}, 1, QStringLiteral("2 playlists · 1 song")},
             Case{"no_songs", {kChill}, 0, QStringLiteral("Chill · 0 songs")},
         }) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(mixSourceSlotValue(row.selection, row.count), row.value);
    }
}

// The card over a playlist store on the engine link, on a page with an overlay host.
class MixSourceCardTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        answerHeartbeats();
        page = std::make_unique<QWidget>();
        page->resize(720, 560);
        auto* column = new QVBoxLayout(page.get());
        // Owned by the page through its Qt parent, so the raw pointer is good until TearDown()
        // resets the page.
        card = new MixSourceCard(store, {.onShowDetails = [this] { ++detailsShown; }}, page.get());
        column->addWidget(card);
        column->addStretch(1);
        overlay = new OverlayHost(page.get(), overlayClock);
        page->show();
    }

    void TearDown() override
    {
        // The widgets go first, while the store and the link they use still exist. The page is a
        // member of this class and would otherwise outlive the base fixture's TearDown().
        page.reset();
        EngineLinkFixture::TearDown();
    }

    // Loads the two selections and a fixed list of three playlists into the store. The entries
    // carry only names; a test that needs song counts sets them with setClipCounts(). Calling it
    // again replaces the selections.
    void hydrate(const QStringList& main, const QStringList& vocals)
    {
        PlaylistEntries entries;
        for (const QString& name : {kChill, kFocus, QStringLiteral("Late night")})
            entries.append({name, std::nullopt});
        store.applyHydration(main, vocals, entries);
    }

    // Joins the key and the text as "key:text", so one comparison checks both which snack bar is
    // up and what it says. Empty when there is none.
    [[nodiscard]] QString snackText() const
    {
        QWidget* snack = overlay->currentSnackBar();
        return snack ? snack->objectName() + u':' + snack->accessibleName() : QString();
    }

    MemoryPreferenceStore preferences;
    PlaylistRequests requests{service};
    // Holds pointers to `requests` and `preferences`, so both are declared above it and are
    // destroyed after it. The connection is asked for through the lambda, so a test can connect
    // after the store is built.
    PlaylistStore store{&requests, [this] { return service.isConnected(); }, &preferences, clock};
    // Apart from the clock the store uses, so a test can run down a snack bar without moving the
    // time of the requests.
    VirtualClock overlayClock;
    std::unique_ptr<QWidget> page;
    MixSourceCard* card = nullptr;
    OverlayHost* overlay = nullptr;
    int detailsShown = 0;
};

TEST_F(MixSourceCardTest, SlotsFollowTheStore)
{
    // Nothing has hydrated the store yet. The slots must tell this from an empty selection, which
    // would read "Everything".
    EXPECT_EQ(card->mainSlot()->value(), QStringLiteral("Loading…"));
    EXPECT_EQ(card->vocalsSlot()->value(), QStringLiteral("Loading…"));

    hydrate({kChill}, {kChill});
    store.setClipCounts({{kChill, 12}, {kFocus, 0}});
    EXPECT_EQ(card->mainSlot()->value(), QStringLiteral("Chill · 12 songs"));
    // Equal selections are reported as a relation and not by name, so the vocals slot doesn't
    // repeat "Chill · 12 songs".
    EXPECT_EQ(card->vocalsSlot()->value(), QStringLiteral("Same as main"));
    EXPECT_EQ(card->mainSlot()->accessibleName(), QStringLiteral("Change Main songs (now Chill · 12 songs)"));

    // The counts set above are kept across a second hydration. Main now adds 12 for Chill and 0
    // for Focus, which gives 12.
    hydrate({kChill, kFocus}, {kFocus});
    EXPECT_EQ(card->mainSlot()->value(), QStringLiteral("2 playlists · 12 songs"));
    EXPECT_EQ(card->vocalsSlot()->value(), QStringLiteral("Focus · 0 songs"));

    card->findChild<QPushButton*>(QStringLiteral("mix-source-details"))->click();
    EXPECT_EQ(detailsShown, 1);
}

TEST_F(MixSourceCardTest, TheVocalsPickerMovesBetweenSameAsMainEverythingAndPlaylists)
{
    hydrate({kChill}, {kChill});
    card->vocalsSlot()->click();
    MixSourcePicker* picker = card->picker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("Choose a source for vocals"));
    ASSERT_NE(overlay->topDialog(), nullptr);
    EXPECT_EQ(overlay->topDialog()->objectName(), MixSourcePicker::kSheetKey) << "a sheet in the window";
    EXPECT_EQ(OverlayDialog::of(picker), overlay->topDialog());
    EXPECT_EQ(picker->window(), card->window()) << "not a window of its own";
    auto* same = picker->findChild<QRadioButton*>(QStringLiteral("mix-source-picker-same-as-main"));
    auto* everything = picker->findChild<QRadioButton*>(QStringLiteral("mix-source-picker-everything"));
    auto* focus = picker->findChild<QCheckBox*>(MixSourcePicker::kItemKeyPrefix + kFocus);
    // Fatal because the three pointers are used right below.
    ASSERT_TRUE(same && everything && focus);
    EXPECT_TRUE(same->isChecked());
    EXPECT_FALSE(everything->isChecked());

    // Playlists and the two radio choices exclude each other, so checking Focus has to release
    // "same as main" without a click on another radio button.
    focus->click();
    EXPECT_FALSE(same->isChecked());
    EXPECT_TRUE(focus->isChecked());
    focus->click();
    EXPECT_TRUE(everything->isChecked()) << "unchecking the last playlist means everything";
    same->click();
    // "Same as main" is answered as a flag with an empty list, not as a copy of main's playlist
    // names.
    EXPECT_EQ(picker->answer(), (MixSourcePick{true, {}}));

    picker->findChild<QPushButton*>(QStringLiteral("mix-source-picker-cancel"))->click();
    // The sheet may take a moment to close after the click, so the test waits for the card to let
    // go of the picker.
    EXPECT_TRUE(waitUntil([&] { return card->picker() == nullptr; }));
    TestSupport::settleFor(50);
    EXPECT_TRUE(sim.receivedActions(QStringLiteral("set_playlists")).empty()) << "Cancel changes nothing";
}

TEST_F(MixSourceCardTest, UseThisWithNothingChosenSetsTheMainLaneToEverything)
{
    // Set before connecting, so the answer is ready when the request arrives.
    sim.reply(QStringLiteral("set_playlists"), {{"status", "success"}, {"applied", true}, {"clip_count", 40}});
    connectToSim();
    hydrate({kChill}, {kFocus});
    card->mainSlot()->click();
    MixSourcePicker* picker = card->picker();
    ASSERT_NE(picker, nullptr);
    // Chill is the only playlist chosen for main, so this click unchecks it and leaves nothing
    // selected.
    picker->findChild<QCheckBox*>(MixSourcePicker::kItemKeyPrefix + kChill)->click();
    picker->findChild<QPushButton*>(QStringLiteral("mix-source-picker-apply"))->click();
    ASSERT_TRUE(waitUntil([&] { return store.mainSelection().isEmpty(); }));
    const auto sent = sim.receivedActions(QStringLiteral("set_playlists"));
    ASSERT_EQ(sent.size(), 1u) << "the vocals do not follow main here";
    // Everything travels as an empty list of names, with the collection saying which lane it is
    // for.
    EXPECT_EQ(sent[0]["playlist_names"], EngineSim::Frame::array());
    EXPECT_EQ(sent[0]["collection"], "main");
    EXPECT_EQ(card->mainSlot()->value(), QStringLiteral("Everything"));
}

TEST_F(MixSourceCardTest, AnUnknownOutcomeSaysItIsCheckingForFourSeconds)
{
    // With the reply held back, the store can't learn whether the switch happened. That is the
    // case that must say "checking" and not "failed".
    sim.withhold(QStringLiteral("set_playlists"));
    connectToSim();
    hydrate({kChill}, {kFocus});
    card->mainSlot()->click();
    card->picker()->findChild<QCheckBox*>(MixSourcePicker::kItemKeyPrefix + kFocus)->click();
    card->picker()->findChild<QPushButton*>(QStringLiteral("mix-source-picker-apply"))->click();
    // Runs past the request's timeout in virtual time, with the heartbeats answered on the way.
    ASSERT_TRUE(advanceAnsweringBeats(kSwitchTimeoutMs));
    ASSERT_TRUE(waitUntil([&] { return overlay->currentSnackBar() != nullptr; }));
    EXPECT_EQ(snackText(), MixSourceCard::kCheckingKey + QStringLiteral(":Checking with the host…"));
    EXPECT_FALSE(store.actionError().has_value()) << "the card clears the store's action error";
    // Stops one millisecond short and then steps onto the limit, which pins the display time
    // exactly. Only the overlay's clock moves here.
    overlayClock.advanceMs(MixSourceCard::kCheckingMs - 1);
    EXPECT_NE(overlay->currentSnackBar(), nullptr);
    overlayClock.advanceMs(1);
    EXPECT_TRUE(waitUntil([&] { return overlay->currentSnackBar() == nullptr; }));
}

TEST_F(MixSourceCardTest, AKnownFailureSaysWhy)
{
    hydrate({kChill}, {kFocus});  // not connected: the change never leaves
    // The selection is left as it was; Apply still attempts the change, and the reason for the
    // failure is added to the snack bar's text.
    card->mainSlot()->click();
    card->picker()->findChild<QPushButton*>(QStringLiteral("mix-source-picker-apply"))->click();
    ASSERT_TRUE(waitUntil([&] { return overlay->currentSnackBar() != nullptr; }));
    EXPECT_EQ(snackText(), MixSourceCard::kFailedKey
                               + QStringLiteral(":Couldn't update the mix source. Not connected to the host."));
}

}  // namespace
