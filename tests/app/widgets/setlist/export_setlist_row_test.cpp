/*
 * Tests the row that exports the setlist and the sheet it opens, from the button press through the
 * simulated engine's reply to the clipboard and a saved file. The fixture replaces the file
 * chooser with a path set by the test and the hosting card's storage with an in-memory set. A
 * successful reply leads to the saved sheet, one without a success status to an error sheet, and a
 * failed request to a snack bar. Other tests cover a dismissed card and a guest connection.
 */
#include "widgets/setlist/export_setlist_row.h"

#include "services/saved_mixes/saved_mix_requests.h"
#include "support/support_fixture.h"
#include "support/task_runner.h"
#include "widgets/failure/failure_details.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/setlist/setlist_host_your_own.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>
#include <QCoroTask>

namespace {

using Frame = EngineSim::Frame;
using TestSupport::waitUntil;

// Dismissals kept in memory; the card is a single dismiss button.
class FakeHostYourOwn final : public SetlistHostYourOwn {
public:
    // Answers without suspending, though callers still have to await it like any other task.
    QCoro::Task<bool> isDismissed(QString key) override { co_return dismissed.contains(key); }
    QCoro::Task<> markDismissed(QString key) override
    {
        dismissed.insert(key);
        co_return;
    }
    // The first callback is left unnamed because this card offers nothing but dismissal. The
    // button is also the connection's context, so the dismiss callback goes away with it.
    QWidget* makeCard(QWidget* parent, std::function<void()>, std::function<void()> onDismiss) override
    {
        auto* close = new QPushButton(QStringLiteral("Not now"), parent);
        close->setObjectName(QStringLiteral("host_your_own_cta_dismiss"));
        QObject::connect(close, &QPushButton::clicked, close, std::move(onDismiss));
        return close;
    }
    void showTellMeMore(QWidget*) override {}

    QSet<QString> dismissed;
};

// Extends the support fixture with the export row. The row sits on the page, and tests reach the
// sheet through the overlay.
class ExportSetlistRowTest : public SupportFixture {
protected:
    void SetUp() override
    {
        // Must come first, since the services and the page used below belong to the base fixture.
        SupportFixture::SetUp();
        SetlistExportSheet::Services sheet;
        // Reads the path when the save button is pressed, not now, so a test can change it between
        // two saves.
        sheet.chooseSaveFile = [this](QWidget*) { return chosenPath; };
        sheet.hostYourOwn = &hostYourOwn;
        row = new ExportSetlistRow(*services, requests, std::move(sheet), page.get());
        page->show();
    }

    // The result of the wait is not used: after a timeout the check below returns null, and
    // callers must assert on that.
    [[nodiscard]] OverlayDialog* waitForSheet(const QString& key) const
    {
        waitUntil([&] { return overlay->topDialog() && overlay->topDialog()->objectName() == key; });
        OverlayDialog* top = overlay->topDialog();
        return top && top->objectName() == key ? top : nullptr;
    }

    FakeHostYourOwn hostYourOwn;
    SavedMixRequests requests{service};
    ExportSetlistRow* row = nullptr;
    QString chosenPath;
};

TEST_F(ExportSetlistRowTest, TwoQuickPressesSendOneRequestAndTheSavedSheetCopiesAndSaves)
{
    // Set before the first press, so that the request is still unanswered when the second press
    // comes.
    sim.holdReplies(QStringLiteral("export_setlist"));
    connectToSim();
    press(ExportSetlistRow::kButtonKey);
    press(ExportSetlistRow::kButtonKey);
    ASSERT_TRUE(waitForAction(QStringLiteral("export_setlist")));
    EXPECT_TRUE(row->isBusy());
    EXPECT_EQ(row->button()->text(), QStringLiteral("Exporting…"));
    const auto sent = sim.receivedActions(QStringLiteral("export_setlist"));
    // The second press fell into the busy time and sent nothing.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["formats"], Frame::array({"md"}));
    EXPECT_EQ(sent[0]["write_to_disk"], true);

    // Contains accents, a dash and a four-byte UTF-8 character, so a wrong conversion on the way
    // to the clipboard or the file would show.
    const std::string markdown = "# Setlist\n\n1. Señor – Night \xF0\x9F\x8C\x99\n";
    // Releasing exactly one held reply confirms again that only one request was waiting.
    ASSERT_EQ(sim.releaseHeld(QStringLiteral("export_setlist"),
                              {{"status", "success"},
                               {"markdown", markdown},
                               {"plaintext", "1. Night"},
                               {"paths", {{"md", "/srv/engine/setlists/set.md"}}},
                               {"summary", {{"tracks", Frame::array({Frame::object()})}}}}),
              1);
    OverlayDialog* sheet = waitForSheet(SetlistExportSheet::kSavedKey);
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(row->isBusy());
    // The single entry in "tracks" gives "1 song", even though it is an empty object, and the path
    // comes from the "md" entry.
    EXPECT_EQ(sheet->findChild<QLabel*>(SetlistExportSheet::kSubtitleKey)->accessibleName(),
              QStringLiteral("1 song saved to /srv/engine/setlists/set.md."));

    sheet->findChild<QPushButton*>(SetlistExportSheet::kCopyMarkdownKey)->click();
    sheet->findChild<QPushButton*>(SetlistExportSheet::kCopyTextKey)->click();
    EXPECT_EQ(clipboard.texts, (QStringList{QString::fromStdString(markdown), QStringLiteral("1. Night")}));
    EXPECT_EQ(snackBarText(), QStringLiteral("Copied to the clipboard."));
    // Two copies were made, so two removals clear their messages before the save steps.
    overlay->removeCurrentSnackBar();
    overlay->removeCurrentSnackBar();

    ASSERT_TRUE(QDir().mkpath(directories.path(QStringLiteral("saved"))));
    chosenPath = directories.path(QStringLiteral("saved")) + QStringLiteral("/my set.md");
    sheet->findChild<QPushButton*>(SetlistExportSheet::kSaveKey)->click();
    QFile saved(chosenPath);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray::fromStdString(markdown)) << "exactly the reply's Markdown";
    EXPECT_FALSE(QFile::exists(QStringLiteral("/srv/engine/setlists/set.md"))) << "the engine's path is only shown";

    // The parent folder does not exist, so the file cannot be opened. The sheet must report this
    // and stay open, as the next press still uses it.
    chosenPath = directories.path(QStringLiteral("saved")) + QStringLiteral("/missing-folder/set.md");
    sheet->findChild<QPushButton*>(SetlistExportSheet::kSaveKey)->click();
    ASSERT_NE(snackBar(SetlistExportSheet::kSaveFailedKey), nullptr);
    EXPECT_EQ(snackBarText(), QStringLiteral("Couldn't save the setlist. Try again."));

    sheet->findChild<QPushButton*>(SetlistExportSheet::kDoneKey)->click();
    EXPECT_EQ(overlay->topDialog(), nullptr);
}

TEST_F(ExportSetlistRowTest, RepliesThatAreNotASuccessAndFailedRequests)
{
    connectToSim();
    // The reply has a message but no status, which the details show as "(none)".
    sim.replyOnce(QStringLiteral("export_setlist"), {{"message", "no mix"}});
    press(ExportSetlistRow::kButtonKey);
    OverlayDialog* error = waitForSheet(SetlistExportSheet::kErrorKey);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->findChild<FailureDetails*>()->details(), QStringLiteral("status: (none)\nno mix"));
    error->close();

    // Without a path the subtitle gives only the count, here 2. The entries are plain numbers, so
    // their content plays no part.
    sim.replyOnce(QStringLiteral("export_setlist"), {{"status", "success"}, {"summary", {{"tracks", Frame::array({1, 2})}}}});
    press(ExportSetlistRow::kButtonKey);
    OverlayDialog* saved = waitForSheet(SetlistExportSheet::kSavedKey);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->findChild<QLabel*>(SetlistExportSheet::kSubtitleKey)->accessibleName(), QStringLiteral("2 songs"));
    saved->close();

    // The row must have no connection when it is pressed: the request itself then fails, which
    // gives a snack bar and no sheet.
    service.disconnect();
    ASSERT_TRUE(waitUntil([&] { return !service.isConnected(); }));
    press(ExportSetlistRow::kButtonKey);
    ASSERT_TRUE(waitUntil([&] { return snackBar(ExportSetlistRow::kFailedKey) != nullptr; }));
    EXPECT_EQ(snackBarText(), QStringLiteral("Couldn't export the setlist. Try again."));
}

TEST_F(ExportSetlistRowTest, ADismissedHostYourOwnCardStaysHiddenForTheSameExport)
{
    // The "md" path doubles as the key under which the dismissal is stored, so an equal reply
    // means the same export.
    const Frame reply{{"status", "success"}, {"paths", {{"md", "/srv/set.md"}}}};
    sim.reply(QStringLiteral("export_setlist"), reply);
    connectToSim();
    press(ExportSetlistRow::kButtonKey);
    OverlayDialog* sheet = waitForSheet(SetlistExportSheet::kSavedKey);
    ASSERT_NE(sheet, nullptr);
    auto* slot = sheet->findChild<QWidget*>(SetlistExportSheet::kCardSlotKey);
    // The card appears only after the stored dismissals have been asked, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return slot->isVisible(); }));
    sheet->findChild<QPushButton*>(QStringLiteral("host_your_own_cta_dismiss"))->click();
    EXPECT_FALSE(slot->isVisible()) << "gone at once";
    // Hiding comes at once and is checked without a wait; the stored mark is awaited separately.
    ASSERT_TRUE(waitUntil([&] { return hostYourOwn.dismissed.contains(QStringLiteral("/srv/set.md")); }));
    sheet->close();

    press(ExportSetlistRow::kButtonKey);
    sheet = waitForSheet(SetlistExportSheet::kSavedKey);
    ASSERT_NE(sheet, nullptr);
    // A card that stays away gives no signal, so a short pause leaves it time to appear. The
    // button must not even have been created.
    TestSupport::settleFor(50);
    EXPECT_FALSE(sheet->findChild<QWidget*>(SetlistExportSheet::kCardSlotKey)->isVisible());
    EXPECT_EQ(sheet->findChild<QPushButton*>(QStringLiteral("host_your_own_cta_dismiss")), nullptr);
}

TEST_F(ExportSetlistRowTest, AGuestNeverSeesTheRow)
{
    mixStore.setConnectionClass(ConnectionClass::guest);
    // isHidden() reports the row's own state, whether or not its parents are on screen. The row
    // follows the store without a wait, in both directions.
    EXPECT_TRUE(row->isHidden());
    mixStore.setConnectionClass(ConnectionClass::host);
    EXPECT_FALSE(row->isHidden());
}

}  // namespace
