/*
 * Tests the mix switcher against a simulated engine, from a press in the sheet to the request sent
 * and the snack bar that reports the reply. The fixture connects to the simulator, loads three
 * saved mixes into the library store and makes "Friday" the open one. Some tests work through the
 * sheet; others call the delete, rename and duplicate coroutines directly with an audience taken
 * from a widget. Replies can be held back and released one by one, which fixes the order of events
 * in the tests about overlapping replies and vanished views. The count of list requests shows
 * whether the library was refreshed.
 */
#include "widgets/saved_mixes/mix_switcher.h"

#include "services/engine_link/link_engine_request.h"
#include "services/mix/mix_store_feed.h"
#include "services/saved_mixes/saved_mix_list_loader.h"
#include "services/saved_mixes/saved_mix_requests.h"
#include "state/mix_library_store.h"
#include "support/engine_link_fixture.h"
#include "support/parsed_json.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/saved_mixes/mix_library_panel.h"
#include "widgets/saved_mixes/mix_name_dialogs.h"

#include <QLabel>
#include <QListView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Frame = EngineSim::Frame;

// Adds a page, an overlay and the two mix stores to the engine link fixture. Tests start with "Mix
// 1", "Friday" and "Gym" saved.
class MixSwitcherTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        // The order matters: the base fixture and the connection come first, then the list reply
        // is set up, and only then does the refresh ask for it. The open mix is applied last.
        EngineLinkFixture::SetUp();
        page.resize(900, 800);
        overlay = new OverlayHost(&page, clock);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        connectToSim();
        sim.reply(QStringLiteral("list_mixes"),
                  {{"status", "success"},
                   {"mixes", Frame::array({{{"name", "Mix 1"}}, {{"name", "Friday"}, {"compseg_count", 3}}, {{"name", "Gym"}}})}});
        TestSupport::run(mixes.refresh());
        const TestSupport::ParsedJson content(R"({"mix_name":"Friday"})");
        MixStoreFeed::applyMixContent(mixStore, content.object());
    }

    // Hands out pointers to fixture members, which live until the test is over and so outlast any
    // switcher or coroutine using them during it.
    [[nodiscard]] MixSwitcher::Services services()
    {
        return MixSwitcher::Services{.requests = &requests, .mixes = &mixes, .mix = &mixStore, .clock = &clock};
    }
    // The dialog on top, or null.
    [[nodiscard]] OverlayDialog* openSheet() const
    {
        // A dialog that is on top but already closed counts as none, so a test can check for
        // closing right after a press.
        OverlayDialog* top = overlay->topDialog();
        return top && !top->isClosed() ? top : nullptr;
    }
    // Looked up afresh on each call. It is null when no dialog is open and also when the top one
    // holds no panel, as with the rename dialog above the switcher.
    [[nodiscard]] MixLibraryPanel* panel() const
    {
        OverlayDialog* top = openSheet();
        return top ? top->findChild<MixLibraryPanel*>() : nullptr;
    }
    // Whether a row of the open switcher paints the part under `key`.
    [[nodiscard]] bool shows(const QString& key) const { return panel() && panel()->part(key).has_value(); }
    // A click on the painted part under `key` of the open switcher's list.
    void click(const QString& key)
    {
        // These assertions end only this helper, so the calling test goes on after a failed click.
        MixLibraryPanel* shown = panel();
        ASSERT_NE(shown, nullptr);
        const std::optional<SavedMixDelegate::Part> part = shown->part(key);
        ASSERT_TRUE(part.has_value()) << key.toStdString();
        QTest::mouseClick(shown->list()->viewport(), Qt::LeftButton, {}, part->rect.center());
    }
    // Empty without a snack bar, so a comparison with an expected key fails instead of
    // dereferencing null.
    [[nodiscard]] QString snackKey() const { return overlay->currentSnackBar() ? overlay->currentSnackBar()->objectName() : QString(); }
    [[nodiscard]] QString snackText() const
    {
        QWidget* bar = overlay->currentSnackBar();
        QLabel* label = bar ? bar->findChild<QLabel*>() : nullptr;
        return label ? label->text() : QString();
    }
    // The caller must take the count before the action that should refresh; taken afterwards, it
    // could already include the request and the wait would time out.
    [[nodiscard]] bool listedAgain(std::size_t before)
    {
        return TestSupport::waitUntil([&] { return sim.receivedActions(QStringLiteral("list_mixes")).size() > before; });
    }

    QWidget page;
    OverlayHost* overlay = nullptr;
    // Both members are built from the base class's service, which C++ constructs before them. The
    // list store reaches the engine through a loader wrapped around that same link.
    SavedMixRequests requests{service};
    MixLibraryStore mixes{savedMixListLoader(linkEngineRequest(&service))};
};

TEST_F(MixSwitcherTest, TheSuggestedNameIsTheFirstFreeMixNumber)
{
    EXPECT_EQ(MixSwitcher::nextDefaultMixName({}), "Mix 1");
    // The fixture has saved "Mix 1", while "Friday" and "Gym" take no number, so 2 is the first
    // free one.
    EXPECT_EQ(MixSwitcher::nextDefaultMixName(mixes.mixes()), "Mix 2");
}

// Needs no fixture, as the suggestion is worked out from the given list alone.
TEST(MixSwitcherDefaultName, CountsOnlyNamesOfTheDefaultForm)
{
    struct Case {
        const char* name;
        QStringList saved;
        QString next;
    };
    // The lowest free number from 1 up wins. With 1, 2 and 4 taken the answer is 3; "Mix 02"
    // counts as 2, so 1 and 2 are taken and 3 follows. Case, spacing, a sign or trailing text stop
    // a name from counting, and a number too large for an integer is skipped without disturbing
    // the rest.
    const Case cases[] = {
        {"none saved", {}, "Mix 1"},
        {"gaps are reused", {"Mix 1", "Mix 2", "Mix 4"}, "Mix 3"},
        {"a leading zero counts", {"Mix 1", "Mix 02"}, "Mix 3"},
        {"Mix 0 takes nothing", {"Mix 0"}, "Mix 1"},
        {"other forms do not count", {"mix 1", "Mix 1 copy", "Mix 01x", "Mix  1", " Mix 1", "Mix -1"}, "Mix 1"},
        {"a number beyond the integer range is passed over", {"Mix 1", "Mix 99999999999999999999999"}, "Mix 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<SavedMix> mixes;
        for (const QString& name : c.saved) {
            SavedMix mix;
            mix.name = name;
            mixes.append(mix);
        }
        EXPECT_EQ(MixSwitcher::nextDefaultMixName(mixes), c.next);
    }
}

TEST_F(MixSwitcherTest, OpensOverTheStoresAndFollowsThem)
{
    ASSERT_NE(MixSwitcher::openMixSwitcher(&page, services()), nullptr);
    // The same dialog pointer is used before and after the store changes, which proves that the
    // open sheet updates rather than being rebuilt.
    OverlayDialog* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>(MixLibraryPanel::kCurrentMixKey)->text(), "Current: Friday");
    EXPECT_EQ(sheet->findChild<QLineEdit*>(MixLibraryPanel::kNameFieldKey)->text(), "Mix 2");
    EXPECT_FALSE(shows(QStringLiteral("delete-Friday")));

    const TestSupport::ParsedJson content(R"({"mix_name":"Gym"})");
    // There is no wait after this call, so the sheet must follow the store at once. With "Gym"
    // open, "Friday" may be deleted.
    MixStoreFeed::applyMixContent(mixStore, content.object());
    EXPECT_EQ(sheet->findChild<QLabel*>(MixLibraryPanel::kCurrentMixKey)->text(), "Current: Gym");
    EXPECT_TRUE(shows(QStringLiteral("delete-Friday")));
}

TEST_F(MixSwitcherTest, RenameReportsSuccessOrTheRefusalAndRefreshes)
{
    struct Case {
        const char* name;
        Frame reply;
        QString key;
        QString text;
    };
    // A known code gets its own sentence, while a refusal with a message and no code shows that
    // message as it came.
    const Case cases[] = {
        {"renamed", {{"status", "success"}}, MixSwitcher::kRenameOk, "Renamed to \"Saturday\"."},
        {"name taken", {{"status", "error"}, {"code", "mix_name_taken"}}, MixSwitcher::kRenameError,
         "There's already a mix with that name. Choose another name."},
        {"refused with a message only", {{"status", "error"}, {"message", "Disk is read-only."}}, MixSwitcher::kRenameError,
         "Disk is read-only."},
    };
    MixSwitcher::openMixSwitcher(&page, services());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases share the error key, so the last round's bar has to go before the next result
        // is checked.
        overlay->removeCurrentSnackBar();
        sim.replyOnce(QStringLiteral("rename_mix"), c.reply);
        // Taken before the press, as listedAgain() needs the earlier count.
        const std::size_t lists = sim.receivedActions(QStringLiteral("list_mixes")).size();
        click(QStringLiteral("rename-Friday"));
        ASSERT_NE(openSheet(), nullptr);
        auto* field = openSheet()->findChild<QLineEdit*>(MixNameDialogs::kRenameField);
        ASSERT_NE(field, nullptr);
        field->setText(QStringLiteral("Saturday"));
        QTest::keyClick(field, Qt::Key_Return);
        // Waits for the refresh instead of the rename request. The bar is then checked without
        // another wait, so it must be up by the time the list request arrives.
        ASSERT_TRUE(listedAgain(lists));
        const Frame sent = sim.receivedActions(QStringLiteral("rename_mix")).back();
        EXPECT_EQ(sent["name"], "Friday");
        EXPECT_EQ(sent["new_name"], "Saturday");
        EXPECT_EQ(snackKey(), c.key);
        EXPECT_EQ(snackText(), c.text);
        EXPECT_NE(openSheet(), nullptr) << "the switcher stays open";
    }
}

TEST_F(MixSwitcherTest, OpeningAMixClosesTheSwitcherAndDuplicateKeepsIt)
{
    // The engine picks the copy's name, and the snack bar must quote that name from the reply.
    sim.reply(QStringLiteral("duplicate_mix"), {{"status", "success"}, {"name", "Gym (copy)"}});
    MixSwitcher::openMixSwitcher(&page, services());
    click(QStringLiteral("duplicate-Gym"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackKey() == MixSwitcher::kDuplicateOk; }));
    EXPECT_EQ(snackText(), "Duplicated as \"Gym (copy)\".");
    ASSERT_NE(openSheet(), nullptr);

    click(QStringLiteral("load-Gym"));
    // Checked before waiting for the request: the sheet closes on the press itself and not on the
    // engine's answer.
    EXPECT_EQ(openSheet(), nullptr);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !sim.receivedActions(QStringLiteral("load_mix")).empty(); }));
    EXPECT_EQ(sim.receivedActions(QStringLiteral("load_mix")).back()["name"], "Gym");
}

TEST_F(MixSwitcherTest, ANewMixIsATrackedGestureWithItsTrimmedName)
{
    MixSwitcher::openMixSwitcher(&page, services());
    auto* field = openSheet()->findChild<QLineEdit*>(MixLibraryPanel::kNameFieldKey);
    field->setText(QStringLiteral("  Party "));
    QTest::mouseClick(openSheet()->findChild<QAbstractButton*>(MixLibraryPanel::kNewMixKey), Qt::LeftButton);
    EXPECT_EQ(openSheet(), nullptr);
    // The sheet is already closed here. The bar is read as soon as the request has arrived, and
    // its text speaks of a start, not of a finished mix.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !sim.receivedActions(QStringLiteral("new_mix")).empty(); }));
    EXPECT_EQ(sim.receivedActions(QStringLiteral("new_mix")).back()["name"], "Party");
    EXPECT_EQ(snackKey(), MixSwitcher::kNewMixOk);
    EXPECT_EQ(snackText(), "Starting \"Party\"…");
}

}  // namespace

namespace {

TEST_F(MixSwitcherTest, OnlySuccessOrOkIsDoneAndAnyOtherStatusIsRefused)
{
    struct Case {
        const char* name;
        QString action;
        Frame reply;
        QString key;
        QString text;
    };
    // The status decides between done and refused, and the code then picks the text. "warming" is
    // neither success nor ok, so it is a refusal with the general text. The unlisted "disk_full"
    // also gets the general text although it carries a message, while "mix_not_found" keeps its
    // own text under the status "refused".
    const Case cases[] = {
        {"delete ok", "delete_mix", {{"status", "ok"}}, MixSwitcher::kDeleteOk, "Deleted \"Gym\"."},
        {"delete warming", "delete_mix", {{"status", "warming"}}, MixSwitcher::kDeleteError, "Couldn't delete the mix. Try again."},
        {"delete of the open mix", "delete_mix", {{"status", "error"}, {"code", "mix_is_open"}}, MixSwitcher::kDeleteError,
         "Can't delete the mix that's open. Open a different mix first."},
        {"duplicate with an invalid name", "duplicate_mix", {{"status", "error"}, {"code", "mix_name_invalid"}},
         MixSwitcher::kDuplicateError, "Couldn't duplicate the mix. Try again."},
        {"an unlisted code with a message", "duplicate_mix", {{"status", "error"}, {"code", "disk_full"}, {"message", "Disk full."}},
         MixSwitcher::kDuplicateError, "Couldn't duplicate the mix. Try again."},
        {"a mix that is gone", "duplicate_mix", {{"status", "refused"}, {"code", "mix_not_found"}}, MixSwitcher::kDuplicateError,
         "Couldn't find a saved mix with that name."},
    };
    const MixSwitcher::Audience audience = MixSwitcher::Audience::of(&page);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.replyOnce(c.action, c.reply);
        const std::size_t lists = sim.receivedActions(QStringLiteral("list_mixes")).size();
        // Runs the coroutine to its end, so the refresh is over as well and the list count can be
        // compared for exactly one more, with no further wait.
        if (c.action == QStringLiteral("delete_mix"))
            TestSupport::run(MixSwitcher::deleteMix(audience, services(), QStringLiteral("Gym")));
        else
            TestSupport::run(MixSwitcher::duplicateMix(audience, services(), QStringLiteral("Gym")));
        EXPECT_EQ(snackKey(), c.key);
        EXPECT_EQ(snackText(), c.text);
        EXPECT_EQ(sim.receivedActions(QStringLiteral("list_mixes")).size(), lists + 1) << "refreshed";
    }
}

TEST_F(MixSwitcherTest, TwoRepliesInARowLeaveOnlyTheLaterSnackBar)
{
    // Holding both replies keeps the two actions in flight together, so the test alone decides
    // which answer comes first.
    sim.holdReplies(QStringLiteral("delete_mix"));
    sim.holdReplies(QStringLiteral("rename_mix"));
    const MixSwitcher::Audience audience = MixSwitcher::Audience::of(&page);
    const auto deleting = TestSupport::start(MixSwitcher::deleteMix(audience, services(), QStringLiteral("Gym")));
    const auto renaming = TestSupport::start(MixSwitcher::renameMix(audience, services(), QStringLiteral("Friday"), QStringLiteral("Sat")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !sim.receivedActions(QStringLiteral("rename_mix")).empty(); }));
    sim.releaseHeld(QStringLiteral("delete_mix"), {{"status", "success"}});
    // The first bar must really be on screen before the second reply is released, or there would
    // be nothing to replace.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackKey() == MixSwitcher::kDeleteOk; }));
    sim.releaseHeld(QStringLiteral("rename_mix"), {{"status", "error"}, {"code", "mix_name_taken"}});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return deleting->done && renaming->done; }));
    EXPECT_EQ(snackKey(), MixSwitcher::kRenameError);
    // An empty queue shows that the later bar replaced the earlier one instead of lining up behind
    // it.
    EXPECT_EQ(overlay->queuedSnackBarCount(), 0);
}

TEST_F(MixSwitcherTest, AReplyAfterTheViewIsGoneChangesNothingMore)
{
    sim.holdReplies(QStringLiteral("delete_mix"));
    // A separate child stands for the view, so it can be deleted while the page and its overlay
    // live on and could still show a bar.
    auto* view = new QWidget(&page);
    const auto deleting = TestSupport::start(MixSwitcher::deleteMix(MixSwitcher::Audience::of(view), services(), QStringLiteral("Gym")));
    // The request has to reach the engine first; only then does the view disappear between request
    // and reply.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !sim.receivedActions(QStringLiteral("delete_mix")).empty(); }));
    delete view;
    const std::size_t lists = sim.receivedActions(QStringLiteral("list_mixes")).size();
    sim.releaseHeld(QStringLiteral("delete_mix"), {{"status", "success"}});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return deleting->done; }));
    // Nothing signals that a thing did not happen, so late work gets time to show up before the
    // bar and the list count are checked.
    settle();
    EXPECT_EQ(overlay->currentSnackBar(), nullptr);
    EXPECT_EQ(sim.receivedActions(QStringLiteral("list_mixes")).size(), lists);
}

}  // namespace
