/*
 * Exercises the places where failure details appear: a notice inside a page, a snack bar with a
 * details button, and the dialog that button opens. The fixture supplies an overlay on a shown
 * page, a clipboard that records copies or refuses them, and a clock moved by hand. Tests press
 * the real buttons and find widgets by object name, following the path from snack bar to dialog to
 * close.
 */
#include "widgets/failure/failure_details.h"

#include "platform/virtual_clock.h"
#include "support/debug_console_capture.h"
#include "support/fake_clipboard.h"
#include "widgets/failure/failure_notice.h"
#include "widgets/failure/failure_snack_bar.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

const QString kDetails = QStringLiteral("code: busy\nstatus: error\nengine said no");

// Searches the whole tree below root and gives null when no child has both the key and the type T.
// The QWidget default suits checks that need only presence or visibility.
template <typename T = QWidget>
T* find(const QWidget* root, const QString& key)
{
    return root->findChild<T*>(key);
}

class FailureDetailsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        page.resize(900, 600);
        page.show();
    }

    // The order matters: the overlay is built from the page and the clock, so both must already
    // exist when its initializer runs.
    FakeClipboard clipboard;
    VirtualClock clock;
    QWidget page;
    OverlayHost* overlay = new OverlayHost(&page, clock);
};

TEST_F(FailureDetailsTest, BlankDetailsShowOnlyTheSentence)
{
    // A null string and one made of whitespace both count as no details.
    for (const QString& blank : {QString(), QStringLiteral(" \n\t ")}) {
        FailureNotice notice(QStringLiteral("Couldn't save."), blank, QStringLiteral("save_failed_message"), 0xFFF44336, 12,
                             clipboard, &page);
        EXPECT_EQ(find<QLabel>(&notice, QStringLiteral("save_failed_message"))->accessibleName(), QStringLiteral("Couldn't save."));
        // isHidden reads the widget's own flag, so it means something although the notice was
        // never shown; !isVisible() would hold for any child here.
        EXPECT_TRUE(notice.details()->isHidden());  // out of the layout

        showFailureSnackBar(*overlay, blank, QStringLiteral("Couldn't save."), {.key = QStringLiteral("save_failed")}, clipboard);
        ASSERT_NE(find(&page, QStringLiteral("save_failed")), nullptr);
        EXPECT_EQ(find(&page, QStringLiteral("failure_snackbar_details")), nullptr);
        // Snack bars queue, so without this the second pass would wait behind the first one and
        // its checks would look at the old widget.
        overlay->removeCurrentSnackBar();
    }
}

TEST_F(FailureDetailsTest, TheNoticeStartsFoldedAndTheDialogExpanded)
{
    FailureNotice notice(QStringLiteral("Couldn't save."), kDetails, QString(), 0xFFFF6B6B, 11, clipboard, &page);
    notice.show();
    EXPECT_FALSE(notice.details()->isExpanded());
    EXPECT_TRUE(find(&notice, FailureDetails::kBodyKey)->isHidden());
    find<QPushButton>(&notice, FailureDetails::kToggleKey)->click();
    EXPECT_TRUE(notice.details()->isExpanded());
    EXPECT_EQ(find<QPushButton>(&notice, FailureDetails::kToggleKey)->accessibleDescription(), QStringLiteral("expanded"));
    EXPECT_EQ(find<QLabel>(&notice, FailureDetails::kBodyKey)->text(), kDetails);
    // Details are outside text, so characters that look like markup must appear as written.
    EXPECT_EQ(find<QLabel>(&notice, FailureDetails::kBodyKey)->textFormat(), Qt::PlainText);

    showFailureSnackBar(*overlay, kDetails, QStringLiteral("Couldn't save."), {}, clipboard);
    find<QPushButton>(&page, QStringLiteral("failure_snackbar_details"))->click();
    OverlayDialog* dialog = overlay->topDialog();
    ASSERT_NE(dialog, nullptr);
    // The dialog holds the same widget type as the notice, but unfolded from the start, so the
    // body is checked without pressing the toggle.
    auto* details = dialog->findChild<FailureDetails*>();
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(details->isExpanded());
    EXPECT_FALSE(find(dialog, FailureDetails::kBodyKey)->isHidden());
    EXPECT_EQ(overlay->currentSnackBar(), nullptr);  // pressing "Details" dismissed the snack bar
    find<QPushButton>(dialog, QStringLiteral("failure_details_dialog_close"))->click();
    EXPECT_EQ(overlay->topDialog(), nullptr);
}

TEST_F(FailureDetailsTest, CopyShowsItsResultAndNewDetailsResetIt)
{
    // Lives on the stack despite its parent: it is destroyed at the end of the test, before the
    // fixture's page, and so takes itself off the page's list of children.
    FailureDetails details(kDetails, true, clipboard, &page);
    auto* copy = find<QPushButton>(&details, FailureDetails::kCopyKey);
    EXPECT_EQ(copy->text(), QStringLiteral("Copy details"));

    copy->click();
    // The second press happens while the button already reads "Copied"; it must still write to the
    // clipboard, which is why two entries are expected.
    copy->click();
    EXPECT_EQ(copy->text(), QStringLiteral("Copied"));
    EXPECT_EQ(clipboard.texts, QStringList({kDetails, kDetails}));

    // New details make the old copy result untrue, so the label goes back, while the unfolded
    // state stays.
    details.setDetails(QStringLiteral("other details"));
    EXPECT_EQ(copy->text(), QStringLiteral("Copy details"));
    EXPECT_TRUE(details.isExpanded());

    // Capture starts before the failing click, so that the line it logs is caught. The reason set
    // on the fake clipboard ends that line.
    DebugConsoleCapture console;
    clipboard.failure = QStringLiteral("no clipboard owner");
    copy->click();
    EXPECT_EQ(copy->text(), QStringLiteral("Couldn't copy"));
    EXPECT_EQ(details.copyResult(), FailureDetails::CopyResult::copyFailed);
    EXPECT_EQ(console.lines(), QStringList{QStringLiteral("FailureDetails: copy failed: no clipboard owner")});
}

TEST_F(FailureDetailsTest, FailureSnackBarIsRedWaitsItsTurnAndLeavesAfterSixSeconds)
{
    SnackBar earlier;
    earlier.message = QStringLiteral("Saved.");
    earlier.key = QStringLiteral("earlier");
    earlier.durationMs = 4000;
    overlay->showSnackBar(earlier);
    showFailureSnackBar(*overlay, kDetails, QStringLiteral("Couldn't save."), {.key = QStringLiteral("save_failed")}, clipboard);

    EXPECT_EQ(overlay->currentSnackBar()->objectName(), QStringLiteral("earlier"));
    // Ends the earlier snack bar's 4000 ms; the failure's own time starts now, not when it was
    // queued.
    clock.advanceMs(4000);
    QWidget* failure = overlay->currentSnackBar();
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->objectName(), QStringLiteral("save_failed"));
    // Sampled near the top edge at mid-width. The value is alpha, red, green, blue: FF, B0, 00,
    // 20, an opaque red.
    EXPECT_EQ(failure->grab().toImage().pixelColor(failure->width() / 2, 2).rgba(), 0xFFB00020u);
    // 5999 ms must leave it up and one more must remove it, so it goes at exactly 6000 ms after
    // appearing, 10000 ms after the first snack bar was shown.
    clock.advanceMs(5999);
    EXPECT_EQ(overlay->currentSnackBar(), failure);
    clock.advanceMs(1);
    EXPECT_EQ(overlay->currentSnackBar(), nullptr);
}

}  // namespace
