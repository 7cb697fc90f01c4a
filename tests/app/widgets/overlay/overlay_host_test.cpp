/*
 * Checks how the overlay layer queues snack bars, shows dialogs and sheets, and shares mouse and
 * keyboard with the page beneath it. Each test runs in a real window with a menu bar, a root view
 * and one focused line edit standing for the page. Snack bar time comes from a virtual clock that
 * the tests advance by hand, so expiry is exact to the millisecond. Layout and exposure still
 * depend on the event loop, which is why those checks wait for a condition.
 */
#include "widgets/overlay/overlay_host.h"

#include "main/app_root_view.h"
#include "platform/virtual_clock.h"
#include "support/task_runner.h"
#include "widgets/overlay/overlay_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The key becomes the bar's object name, and the action button's key is the same with "_action"
// added, so tests find both by name. Without a callback the bar gets no action at all.
SnackBar snack(const char* key, qint64 durationMs, std::function<void()> onAction = {})
{
    SnackBar bar;
    bar.message = QString::fromLatin1(key) + QStringLiteral(" text");
    bar.key = QString::fromLatin1(key);
    bar.durationMs = durationMs;
    if (onAction)
        bar.action = OverlayAction{QStringLiteral("Act"), QString::fromLatin1(key) + QStringLiteral("_action"), 0xFFFFFFFF, onAction};
    return bar;
}

class OverlayHostTest : public ::testing::Test {
protected:
    // The menu bar holds an entry so that it takes up room above the central view. The page gets
    // the focus last, which gives the dialog test a known widget to return it to.
    void SetUp() override
    {
        window.setMenuBar(new QMenuBar());
        window.menuBar()->addMenu(QStringLiteral("&Help"));
        window.setCentralWidget(root);
        window.resize(800, 600);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        page = new QLineEdit(root->pageStack());
        root->pageStack()->addWidget(page);
        page->setFocus();
    }

    // An empty string means that no snack bar is up.
    [[nodiscard]] QString current() const
    {
        return overlay()->currentSnackBar() ? overlay()->currentSnackBar()->objectName() : QString();
    }
    [[nodiscard]] OverlayHost* overlay() const { return root->overlayHost(); }
    // The widget that a click at the root view's `point` would reach.
    [[nodiscard]] QWidget* hitAt(QPoint point) const { return root->childAt(point); }

    VirtualClock clock;
    QMainWindow window;
    // The window takes ownership of the root view in SetUp and deletes it. The clock is declared
    // before the window, so it is still there when that happens.
    AppRootView* root = new AppRootView(nullptr, clock);
    QLineEdit* page = nullptr;
};

TEST_F(OverlayHostTest, SnackBarsQueueInOrderEachForItsOwnDuration)
{
    overlay()->showSnackBar(snack("first", 4000));
    overlay()->showSnackBar(snack("second", 6000));
    overlay()->showSnackBar(snack("third", 1000));

    EXPECT_EQ(current(), QStringLiteral("first"));
    EXPECT_EQ(overlay()->queuedSnackBarCount(), 2);
    // A bar's time starts when it is shown, not when it is queued: the three leave at 4000, 10000
    // and 11000 ms. Stopping one millisecond short each time proves that none leaves early.
    clock.advanceMs(3999);
    EXPECT_EQ(current(), QStringLiteral("first"));
    clock.advanceMs(1);
    EXPECT_EQ(current(), QStringLiteral("second"));
    // The expired bar must be gone from the layer's children, not merely hidden.
    EXPECT_EQ(overlay()->findChild<QWidget*>(QStringLiteral("first")), nullptr);
    clock.advanceMs(5999);
    EXPECT_EQ(current(), QStringLiteral("second"));
    clock.advanceMs(1);
    EXPECT_EQ(current(), QStringLiteral("third"));
    clock.advanceMs(1000);
    EXPECT_EQ(current(), QString());
    EXPECT_TRUE(overlay()->isHidden());
}

TEST_F(OverlayHostTest, AnActionRunsDismissesAndStillTheSnackBarLeavesOnTime)
{
    int pressed = 0;
    overlay()->showSnackBar(snack("with_action", 6000, [&] { ++pressed; }));
    overlay()->showSnackBar(snack("next", 4000));

    // This bar runs out unpressed. The count of 1 at the end therefore also shows that expiry does
    // not call the action.
    clock.advanceMs(6000);
    EXPECT_EQ(current(), QStringLiteral("next"));  // an action does not keep it on screen
    overlay()->showSnackBar(snack("pressable", 6000, [&] { ++pressed; }));
    // Removing "next" by hand brings up the bar waiting behind it without any time passing.
    overlay()->removeCurrentSnackBar();
    ASSERT_EQ(current(), QStringLiteral("pressable"));
    overlay()->findChild<QPushButton*>(QStringLiteral("pressable_action"))->click();
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(current(), QString());
}

TEST_F(OverlayHostTest, TheCloseHookRunsOnceForEveryWayOfLeavingAndAfterTheNextIsUp)
{
    QStringList closed;
    const auto closing = [&](const char* key, qint64 durationMs, std::function<void()> onAction = {}) {
        SnackBar bar = snack(key, durationMs, std::move(onAction));
        // Each entry records the closing key and whatever is on screen at that moment.
        // "timed>removed" thus means that "removed" was already up when the hook of "timed" ran,
        // and nothing after the arrow means an empty queue.
        bar.onClosed = [&closed, this, key] { closed << QString::fromLatin1(key) + u'>' + current(); };
        return bar;
    };
    overlay()->showSnackBar(closing("timed", 4000));
    overlay()->showSnackBar(closing("removed", 4000));
    // An empty lambda still makes a non-empty std::function, so this bar gets the button that is
    // pressed below.
    overlay()->showSnackBar(closing("pressed", 4000, [] {}));

    clock.advanceMs(3999);
    EXPECT_TRUE(closed.isEmpty());
    clock.advanceMs(1);
    overlay()->removeCurrentSnackBar();
    overlay()->findChild<QPushButton*>(QStringLiteral("pressed_action"))->click();
    EXPECT_EQ(closed, (QStringList{QStringLiteral("timed>removed"), QStringLiteral("removed>pressed"), QStringLiteral("pressed>")}));
    // Runs well past the 4000 ms of the bars that were removed or pressed, so a leftover timer
    // would show up as a fourth entry.
    clock.advanceMs(10000);
    EXPECT_EQ(closed.size(), 3);
}

TEST_F(OverlayHostTest, TakesInputOnlyWhereANoticeShowsAndNeverOverTheMenu)
{
    EXPECT_EQ(hitAt(QPoint(400, 300)), page);
    // The action matters here because its button is the stop that the Tab key has to reach.
    overlay()->showSnackBar(snack("notice", 4000, [] {}));
    QWidget* bar = overlay()->currentSnackBar();
    ASSERT_NE(bar, nullptr);
    // The deepest widget at the bar's centre may be the bar or something inside it, so both count
    // as a hit.
    const auto takesBar = [&] {
        const QPoint onBar = bar->mapTo(root, bar->rect().center());
        return bar->isAncestorOf(hitAt(onBar)) || hitAt(onBar) == bar;
    };
    // The layer takes input over the bar once the bar is laid out on it.
    ASSERT_TRUE(TestSupport::waitUntil(takesBar));

    EXPECT_EQ(hitAt(QPoint(400, 100)), page);  // above the snack bar the page still answers
    // The layer lies inside the central view, below the menu bar.
    EXPECT_GE(overlay()->mapTo(&window, QPoint(0, 0)).y(), window.menuBar()->geometry().bottom());
    EXPECT_EQ(overlay()->geometry(), root->rect());
    // Its action is on the keyboard's way from the page.
    QTest::keyClick(page, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), overlay()->findChild<QPushButton*>(QStringLiteral("notice_action")));
}

TEST_F(OverlayHostTest, ADialogTakesTheKeyboardAndGivesItBackWhenClosed)
{
    auto* dialog = new OverlayDialog(QStringLiteral("test_dialog"));
    dialog->setTitle(QStringLiteral("Title"));
    auto* field = new QLineEdit();
    dialog->setContent(field);
    QPushButton* close = dialog->addCloseAction(QStringLiteral("Close"), QStringLiteral("test_dialog_close"));
    overlay()->showDialog(dialog);

    EXPECT_TRUE(dialog->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(hitAt(QPoint(5, 5)), overlay());  // the shade takes the page's clicks
    // Five presses are more than the two stops the test puts in, the field and the Close button,
    // so focus that escaped at the end of the chain would be noticed.
    for (int step = 0; step < 5; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(dialog->isAncestorOf(QApplication::focusWidget())) << step;
    }
    EXPECT_NE(close, nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isClosed());
    EXPECT_EQ(QApplication::focusWidget(), page);
    EXPECT_EQ(overlay()->topDialog(), nullptr);
    EXPECT_EQ(hitAt(QPoint(5, 5)), page);
}

TEST_F(OverlayHostTest, ASheetGrowsWithContentThatArrivesAfterItOpenedUpToItsShareOfTheWindow)
{
    auto* sheet = new OverlayDialog(QStringLiteral("test_sheet"));
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    auto* first = new QLabel(QStringLiteral("Loading"));
    first->setFixedHeight(40);
    column->addWidget(first);
    sheet->setContent(content);
    sheet->setBottomSheet(0.9);
    overlay()->showDialog(sheet);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Taken as the baseline before more content arrives. The check below uses "at least" because
    // the layout may add spacing on top of the label's 200 pixels.
    const int opened = sheet->height();

    auto* loaded = new QLabel(QStringLiteral("The song's details"));
    loaded->setFixedHeight(200);
    column->addWidget(loaded);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet->height() >= opened + 200; })) << "the sheet grows with what loaded";
    // QRect::bottom() is the last row inside the rectangle, hence the 1 taken off the height.
    EXPECT_EQ(sheet->geometry().bottom(), overlay()->height() - 1) << "it stays at the bottom";

    auto* long_ = new QLabel(QStringLiteral("Lyrics"));
    long_->setFixedHeight(2000);
    column->addWidget(long_);
    // The share is of the layer's height, which excludes the menu bar, and is cut to a whole
    // pixel: a layer 575 high would allow 517.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet->height() == int(overlay()->height() * 0.9); }))
        << "never more than its share of the window: the rest scrolls";
}

}  // namespace
