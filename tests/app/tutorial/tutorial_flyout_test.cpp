/*
 * Shows a request tip in a real window and checks where its card sits, how it closes and how
 * anchors report their place. The controller decides that a tip is visible, the anchor turns a
 * control into a rectangle in window coordinates, and the host draws the card in the coordinates
 * of its page area. The page area starts 40 px down, so the two systems differ by that much
 * vertically. The virtual clock drives the anchor poll, so a moved control is noticed only after
 * the test advances it.
 */
#include "tutorial/tutorial_anchor.h"
#include "tutorial/tutorial_card.h"
#include "tutorial/tutorial_card_arrow.h"
#include "tutorial/tutorial_controller.h"
#include "tutorial/tutorial_flyout_host.h"
#include "tutorial/tutorial_moments.h"
#include "tutorial/tutorial_tip_text.h"

#include "platform/virtual_clock.h"
#include "state/mix_status_store.h"
#include "state/mix_store.h"
#include "support/memory_preference_store.h"
#include "support/task_runner.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kRequestTip = QStringLiteral("Tap a song to request it. The mix will work it in.");

// A window with a 40 px bar over an 1000 by 800 page area; the area holds the
// flyout host and a control at (450, 300) of the area, 100 by 100.
class TutorialFlyoutTest : public ::testing::Test {
protected:
    // Only the mix stores are given as sources; the rest keep their defaults, which is enough for
    // the request tip. A fatal failure here keeps the test body from running.
    void SetUp() override
    {
        mix.setWsStatus(MixStore::kStatusConnected);
        TutorialController::Sources sources;
        sources.mixStatus = &status;
        sources.mix = &mix;
        controller = std::make_unique<TutorialController>(std::move(sources), clock);
        TestSupport::run(controller->load(std::make_shared<MemoryPreferenceStore>()));

        window.resize(1000, 840);
        area->setGeometry(0, 40, 1000, 800);
        control->setGeometry(450, 300, 100, 100);
        host = new TutorialFlyoutHost(controller.get(), area);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Anchors the control as the request tip on the Requests surface: the tip shows.
    void showRequestTip()
    {
        anchor = new TutorialAnchor(controller.get(), QStringLiteral("request-tap"), control);
        controller->setActiveSurface(TutorialSurfaces::kRequests);
        // Registering an anchor only schedules the evaluation, so the event loop has to run before
        // a tip can be visible.
        QCoreApplication::processEvents();
        ASSERT_NE(controller->visibleMoment(), nullptr);
    }

    // Searches by object name on each call and gives null when there is no such card, so callers
    // that can't be sure check it first.
    [[nodiscard]] TutorialCard* card() const { return window.findChild<TutorialCard*>(TutorialCard::kKey); }

    VirtualClock clock;
    MixStore mix{clock};
    MixStatusStore status{clock};
    std::unique_ptr<TutorialController> controller;
    // Declared after the controller and so destroyed before it, together with the child widgets
    // that it owns, among them the host that points to the controller.
    QWidget window;
    QWidget* area = new QWidget(&window);
    QPushButton* control = new QPushButton(QStringLiteral("Song"), area);
    TutorialFlyoutHost* host = nullptr;
    TutorialAnchor* anchor = nullptr;
};

TEST_F(TutorialFlyoutTest, TheCardSitsBelowItsAnchorWithItsKeysAndLabels)
{
    EXPECT_TRUE(host->isHidden());
    showRequestTip();

    TutorialCard* shown = card();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->accessibleName(), QStringLiteral("Tip: ") + kRequestTip);
    EXPECT_EQ(shown->tipText()->text(), kRequestTip);
    auto* dismiss = shown->findChild<QPushButton*>(TutorialCard::kDismissKey);
    ASSERT_NE(dismiss, nullptr);
    EXPECT_EQ(dismiss->accessibleName(), QStringLiteral("Dismiss tip"));
    EXPECT_EQ(dismiss->size(), QSize(48, 48));
    // In the host's coordinates: left 340, 320 wide, 8 under the anchor's bottom (400).
    EXPECT_EQ(host->geometry(), area->rect());
    // The control spans 450 to 550, so its centre is 500 and a 320 wide card centred on it starts
    // at 340. The top is the control's bottom, 400, plus the gap of 8.
    EXPECT_EQ(shown->geometry().topLeft(), QPoint(340, 408));
    EXPECT_EQ(shown->width(), 320);
    EXPECT_TRUE(shown->arrow()->isVisible());
    EXPECT_TRUE(shown->arrow()->pointsUp());
    // The offset is measured from the card's left edge: the anchor's centre lies at 160, and the
    // arrow starts 6 before it.
    EXPECT_EQ(shown->arrow()->offset(), 160 - 6);
    EXPECT_LE(shown->tipText()->linesAt(shown->tipText()->width()).size(), TutorialTipText::kMaxLines);

    // The card follows its anchor at the next poll, and goes when the anchor loses its size.
    control->move(450, 650);
    clock.advanceMs(TutorialController::kAnchorPollMs);
    EXPECT_EQ(shown->arrow()->pointsUp(), false);
    // QRect::bottom() is top + height - 1, so 1 is added to get the real edge: 642, which is 8
    // above the control.
    EXPECT_EQ(shown->geometry().bottom() + 1, 650 - 8);
    control->resize(0, 100);
    clock.advanceMs(TutorialController::kAnchorPollMs);
    EXPECT_EQ(controller->visibleMoment(), nullptr);
    EXPECT_TRUE(host->isHidden());
}

TEST_F(TutorialFlyoutTest, APressOutsideTheCardDismissesTheTipAndStillReachesTheControl)
{
    showRequestTip();
    QSignalSpy clicked(control, &QPushButton::clicked);
    const QPoint onControl = control->mapTo(&window, control->rect().center());
    EXPECT_EQ(window.childAt(onControl), control);  // the host takes no input outside the card

    // The click is sent straight to the control, so it can't prove by itself that the host lets
    // input through; the childAt check above covers that.
    QTest::mouseClick(control, Qt::LeftButton);
    EXPECT_EQ(controller->visibleMoment(), nullptr);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(host->isHidden());
}

TEST_F(TutorialFlyoutTest, APressOnTheCardKeepsTheTipAndTheCloseButtonDismissesIt)
{
    showRequestTip();
    TutorialCard* shown = card();
    const QPoint onText = shown->tipText()->mapTo(&window, shown->tipText()->rect().center());
    // isAncestorOf is false for the card itself and for null, so the point must hit a widget
    // inside the card.
    EXPECT_TRUE(shown->isAncestorOf(window.childAt(onText)));

    QTest::mouseClick(shown->tipText(), Qt::LeftButton);
    EXPECT_NE(controller->visibleMoment(), nullptr);
    QTest::mouseClick(shown->dismissButton(), Qt::LeftButton);
    EXPECT_EQ(controller->visibleMoment(), nullptr);
    EXPECT_TRUE(host->isHidden());
}

TEST_F(TutorialFlyoutTest, AnAnchorRegistersWhileEnabledUnderItsIdInWindowCoordinates)
{
    auto* lane = new TutorialAnchor(controller.get(), QStringLiteral("lane-switch-tap"), control,
                                    [](const QRectF& box) { return QRectF(0, 20, box.width(), 30); });
    // The custom rectangle is relative to the control. Its top in the window is 40 for the bar,
    // 300 for the control and 20 of its own, which makes 360.
    EXPECT_EQ(lane->resolveRect(), QRectF(450, 360, 100, 30));
    EXPECT_TRUE(controller->anchorVisible(QStringLiteral("lane-switch-tap")));

    // Changing the id moves the registration: the old id stops being visible at once and the new
    // one takes over.
    lane->setAnchorId(QStringLiteral("secondary-main-tap"));
    EXPECT_FALSE(controller->anchorVisible(QStringLiteral("lane-switch-tap")));
    EXPECT_TRUE(controller->anchorVisible(QStringLiteral("secondary-main-tap")));
    lane->setEnabled(false);
    EXPECT_FALSE(lane->isRegistered());
    EXPECT_FALSE(controller->anchorVisible(QStringLiteral("secondary-main-tap")));

    // An empty rectangle resolves to nothing, so this anchor is not visible although its control
    // is.
    auto* empty = new TutorialAnchor(controller.get(), QStringLiteral("opener-repick"), control,
                                     [](const QRectF& box) { return QRectF(10, 10, 0, box.height()); });
    EXPECT_EQ(empty->resolveRect(), std::nullopt);
    EXPECT_FALSE(controller->anchorVisible(QStringLiteral("opener-repick")));

    auto* plain = new TutorialAnchor(controller.get(), QStringLiteral("drag-to-add"), control);
    EXPECT_EQ(plain->resolveRect(), QRectF(450, 340, 100, 100));
    control->hide();
    EXPECT_EQ(plain->resolveRect(), std::nullopt);

    // With neither controller nor control the anchor stays inert instead of failing.
    const TutorialAnchor orphan(nullptr, QStringLiteral("request-tap"), nullptr);
    EXPECT_FALSE(orphan.isRegistered());
    EXPECT_EQ(orphan.resolveRect(), std::nullopt);

    delete plain;
    // The control is shown again after the delete, so the id can be invisible only because the
    // destroyed anchor removed its registration.
    control->show();
    EXPECT_FALSE(controller->anchorVisible(QStringLiteral("drag-to-add")));
}

}  // namespace
