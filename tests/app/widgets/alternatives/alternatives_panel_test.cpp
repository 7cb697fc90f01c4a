/*
 * Checks the alternatives panel by itself, without an engine: tests hand it props and watch its
 * widgets and callbacks. The fixture keeps one props object whose callbacks count closes, retries
 * and used rows. A test first calls `show()`, then edits the props in place and calls `update()`
 * to apply them. Input is sent as real mouse and key events, so hit areas and focus are covered
 * too.
 */
#include "widgets/alternatives/alternatives_panel.h"

#include "support/mouse_events.h"
#include "support/shown_child.h"
#include "widgets/alternatives/alternatives_side_panel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The rank runs through the label and clip id, so each row can be told apart; the widget keys in
// the tests carry it as well, as in `alternative_row_1_preview`.
AlternativeItem row(qint64 rank, bool rejected = false)
{
    AlternativeItem item;
    item.rank = rank;
    item.title = rejected ? QStringLiteral("Rejected") : QStringLiteral("Alternative");
    item.previewLabel = QStringLiteral("Song ") + QString::number(rank);
    item.clipId = QStringLiteral("song-") + QString::number(rank);
    item.segmentIndex = 1;
    item.rejected = rejected;
    return item;
}

class AlternativesPanelTest : public ::testing::Test {
protected:
    void show(int width = 1200)
    {
        window.resize(width, 600);
        // Owned by the window, which is why the fixture keeps a plain pointer and never deletes
        // it. Call this once per test, before `update()` or `swipe()`, which use the pointer
        // unchecked.
        panel = new AlternativesPanel(&window);
        panel->setGeometry(0, 0, width, 600);
        props.target = AlternativesTarget{7, AlternativesTargetKind::vocal, 0, QStringLiteral("ref"), QString()};
        props.onClose = [this] { ++closes; };
        props.onUse = [this](const AlternativeItem& item) { used.append(item.rank); };
        props.onRetry = [this] { ++retries; };
        panel->setProps(props);
        window.show();
        // Events and focus need a window that is really on screen. A failure here leaves only this
        // helper.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void update()
    {
        panel->setProps(props);
        // Lets work the panel has queued on the event loop run before the test looks.
        QCoreApplication::processEvents();
    }
    template <typename T = QWidget>
    [[nodiscard]] T* find(const QString& key) const
    {
        return TestSupport::shownChild<T>(window, key);
    }
    [[nodiscard]] bool shown(const QString& key) const { return find(key) != nullptr; }
    [[nodiscard]] QString text(const QString& key) const
    {
        auto* label = find<QLabel>(key);
        // An empty string can mean a missing label or an empty one; a test that cares must also
        // ask `shown()`.
        return label ? label->text() : QString();
    }
    // A horizontal drag on the panel by `dx` px over `ms` in four moves.
    void swipe(double dx, qint64 ms)
    {
        QWidget* target = panel->sidePanel();
        // With the 360 px panel of a 1200 px window, a drag of 120 px either way ends at x = 80 or
        // x = 320, still inside the panel.
        const QPointF from(200, 300);
        // The events carry made-up times, so the speed the panel sees depends on `dx` and `ms` and
        // not on how fast the test runs.
        ulong time = 1000;
        auto send = [&](QEvent::Type type, QPointF at) {
            TestSupport::sendMouse(target, type, at, Qt::LeftButton, std::nullopt, time);
        };
        send(QEvent::MouseButtonPress, from);
        for (int i = 1; i <= 4; ++i) {
            // Integer division, so use multiples of four: 100 ms gives steps of 25 ms. For `dx` =
            // −120 the moves land at −30, −60, −90 and −120.
            time += ulong(ms / 4);
            send(QEvent::MouseMove, from + QPointF(dx * i / 4, 0));
        }
        // Same place and time as the last move, so the release adds neither distance nor delay.
        send(QEvent::MouseButtonRelease, from + QPointF(dx, 0));
    }

    QWidget window;
    AlternativesPanel* panel = nullptr;
    AlternativesPanelProps props;
    int closes = 0;
    int retries = 0;
    QList<qint64> used;
};

TEST_F(AlternativesPanelTest, TakesThirtyPercentOfTheWindowWithinItsBounds)
{
    // Thirty percent of 800 is 240, raised to the lower bound of 280; of 1200 it is 360, used as
    // it is; of 1600 it is 480, cut to the upper bound of 420.
    for (const auto& [window, width] : {std::pair{800, 280}, {1200, 360}, {1600, 420}}) {
        SCOPED_TRACE(window);
        EXPECT_EQ(AlternativesPanel::panelWidthFor(window), width);
    }
    show(1200);
    EXPECT_EQ(find(QStringLiteral("alternatives_panel"))->width(), 360);
    EXPECT_EQ(find(QStringLiteral("alternatives_panel"))->height(), 600);
    // Only the panel shrinks; the window stays 1200 wide and still asks for 360, so it is the
    // covered area that limits the width to 300.
    panel->setGeometry(0, 0, 300, 600);
    EXPECT_EQ(find(QStringLiteral("alternatives_panel"))->width(), 300) << "never wider than the timeline it covers";
}

TEST_F(AlternativesPanelTest, EscapeTheScrimAndTheCloseButtonsClose)
{
    show();
    // Escape is handled through keyboard focus, which the side panel must have taken by itself
    // after opening.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->sidePanel()->hasFocus(); }));
    QTest::keyClick(panel->sidePanel(), Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    QTest::keyClick(panel->sidePanel(), Qt::Key_A);
    EXPECT_EQ(closes, 1);

    // The side panel ends at x = 360, so x = 900 hits the scrim and x = 100 below hits the panel.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(900, 300));
    EXPECT_EQ(closes, 2);
    QTest::mouseClick(panel->sidePanel(), Qt::LeftButton, {}, QPoint(100, 300));
    EXPECT_EQ(closes, 2) << "a tap on the panel does not reach the scrim";
    QTest::mouseClick(find<QAbstractButton>(QStringLiteral("alternatives_panel_close")), Qt::LeftButton);
    QTest::mouseClick(find<QAbstractButton>(QStringLiteral("alternatives_panel_cancel")), Qt::LeftButton);
    EXPECT_EQ(closes, 4);
}

TEST_F(AlternativesPanelTest, OnlyAQuickSwipeToTheLeftCloses)
{
    show();
    // Too slow, though in the right direction; the next swipe is fast enough but goes the wrong
    // way. Only the third meets both conditions. The speed limit lies somewhere between 100 and
    // 1200 px/s and is not pinned here.
    swipe(-40, 400);  // −100 px/s
    EXPECT_EQ(closes, 0);
    swipe(120, 100);  // to the right
    EXPECT_EQ(closes, 0);
    swipe(-120, 100);  // −1200 px/s
    EXPECT_EQ(closes, 1);
}

TEST_F(AlternativesPanelTest, ShowsLoadingEmptyAndErrorStates)
{
    show();
    EXPECT_EQ(text(QStringLiteral("alternatives_panel_title")), QStringLiteral("Vocal alternatives"));
    EXPECT_EQ(text(QStringLiteral("alternatives_panel_subtitle")), QStringLiteral("Part 7, mash 0"));
    // No items, no loading and no error together mean the empty state, which offers no retry.
    EXPECT_EQ(text(QStringLiteral("alternatives_panel_empty")), QStringLiteral("No alternatives for this vocal."));
    EXPECT_FALSE(shown(QStringLiteral("alternatives_panel_retry")));

    props.loading = true;
    // Without an index the subtitle falls back to the label, on a line of its own. The ampersand
    // must come through unchanged.
    props.target.segmentrefIndex.reset();
    props.target.label = QStringLiteral("Rock & Roll");
    update();
    EXPECT_EQ(text(QStringLiteral("alternatives_panel_loading")), QStringLiteral("Searching for alternatives…"));
    EXPECT_TRUE(shown(QStringLiteral("alternatives_panel_spinner")));
    EXPECT_EQ(text(QStringLiteral("alternatives_panel_subtitle")), QStringLiteral("Part 7\nRock & Roll"));

    props.loading = false;
    // The markup has to appear literally: a label that guesses its format would render it as bold.
    props.error = QStringLiteral("<b>No</b> reply");
    update();
    EXPECT_EQ(text(QStringLiteral("alternatives_panel_error_text")), QStringLiteral("<b>No</b> reply"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("alternatives_panel_error_text"))->textFormat(), Qt::PlainText);
    EXPECT_EQ(text(QStringLiteral("alternatives_panel_empty")), QString());
    // The check above would also pass with no such widget; this one shows that it is there and
    // merely has no text, as the error takes its place.
    EXPECT_TRUE(shown(QStringLiteral("alternatives_panel_empty")));
    QTest::mouseClick(find<QAbstractButton>(QStringLiteral("alternatives_panel_retry")), Qt::LeftButton);
    EXPECT_EQ(retries, 1);
}

TEST_F(AlternativesPanelTest, ARejectedRowIsNotUsedButRestores)
{
    show();
    int restores = 0;
    AlternativeItem rejected = row(1, true);
    rejected.onRestore = [&restores] { ++restores; };
    props.items = {row(0), rejected};
    update();

    // A click on a rejected row is ignored; only its restore button acts.
    QTest::mouseClick(find(QStringLiteral("alternative_row_1_preview")), Qt::LeftButton);
    EXPECT_TRUE(used.isEmpty());
    EXPECT_FALSE(shown(QStringLiteral("alternative_row_1_reject")));
    QTest::mouseClick(find<QAbstractButton>(QStringLiteral("alternative_row_1_restore")), Qt::LeftButton);
    EXPECT_EQ(restores, 1);
    EXPECT_TRUE(used.isEmpty());

    // The counter-check: the same click on a row that is not rejected does use it, so the empty
    // list above is not due to a missed click.
    QTest::mouseClick(find(QStringLiteral("alternative_row_0_preview")), Qt::LeftButton);
    EXPECT_EQ(used, QList<qint64>{0});
}

}  // namespace
