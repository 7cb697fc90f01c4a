/*
 * Clicks through the DJ panel's controls on a live mix page and checks that the keyboard still
 * works for the page afterwards. SetUp scripts the simulated engine's answers, connects as host
 * and shows the page in an active window. The test then clicks a control, waits for the request
 * that click causes, and sends Space and Escape to whatever holds the focus. Proof that Space got
 * through is a new transport_play action in the simulator's log, while a button outside the page
 * counts stray presses.
 */
#include "widgets/mix_page/mix_page.h"

#include "main/app_root_view.h"
#include "services/mix/dj_control_requests.h"
#include "services/mix/mix_store_feed.h"
#include "services/timeline/timeline_requests.h"
#include "state/playhead_controller.h"
#include "support/engine_link_fixture.h"
#include "support/parsed_json.h"
#include "utils/provider_registry.h"
#include "widgets/dj_controls/dj_controls_panel.h"
#include "widgets/dj_controls/jump_to_downbeat.h"
#include "widgets/dj_controls/undo_edits_row.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The host's mix page over the test engine, with the DJ panel's requests.
class MixPageDjKeysTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        // A fixed target, so the stepper shows beside the switch.
        sim.reply(QStringLiteral("get_target_bpm"), {{"status", "success"}, {"mode", "fixed"}, {"target_bpm", 120}});
        sim.reply(QStringLiteral("undo_last_edit"), {{"status", "completed"}, {"undone", {{"kind", "extend"}}}});
        sim.reply(QStringLiteral("set_target_bpm"), {{"status", "success"}, {"mode", "fixed"}, {"target_bpm", 120}});
        connectHost();
        mixStore.setConnectionClass(ConnectionClass::host);
        providers.publish(&mixStore);
        providers.publish(&service);
        providers.publish(&requests);
        playhead = std::make_unique<PlayheadController>(mixStore);
        // The window's other controls, made before the page as the shell's tab buttons are.
        auto* home = new QPushButton(QStringLiteral("Home"), &root);
        // Strong focus makes this button a candidate when Qt passes the focus on, so a Space that
        // strays out of the page would press it and raise homeClicks.
        home->setFocusPolicy(Qt::StrongFocus);
        QObject::connect(home, &QPushButton::clicked, home, [this] { ++homeClicks; });
        page = new MixPage(providers, playhead.get(), [](const QString&) {}, [](const QString&) {});
        root.pageStack()->addWidget(page);
        root.pageStack()->setCurrentWidget(page);
        page->setActiveTab(true);
        root.resize(1280, 800);
        root.show();
        root.activateWindow();
        // QApplication::focusWidget() is null until the window is active, and press() would then
        // send its keys to the root instead of the clicked control.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
        panel = page->findChild<DjControlsPanel*>();
        ASSERT_NE(panel, nullptr);
    }

    void TearDown() override
    {
        // The page was given a raw pointer to the playhead, so it goes first.
        delete page;
        playhead.reset();
        EngineLinkFixture::TearDown();
    }

    // Keys go where the keyboard focus is, as they do for the person typing.
    void press(Qt::Key key)
    {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : static_cast<QWidget*>(&root), key);
    }

    // Declared before requests, which takes a reference to it in its initializer.
    TimelineRequests timeline{service};
    DjControlRequests requests{service, timeline};
    ProviderRegistry providers;
    AppRootView root{nullptr, clock};
    std::unique_ptr<PlayheadController> playhead;
    MixPage* page = nullptr;
    DjControlsPanel* panel = nullptr;
    int homeClicks = 0;
};

TEST_F(MixPageDjKeysTest, SpacePlaysAndEscapeClosesThePanelAfterAClickOnAnyOfItsControls)
{
    struct Control {
        const char* key;
        bool textField;
    };
    const Control controls[] = {
        {"dj-skip-back", false},
        {"dj-skip-forward", false},
        {"dj-jump-field", true},
        {"dj-jump-go", false},
        {"target-bpm-auto-switch", false},
        {"target-bpm-dec", false},
        {"target-bpm-inc", false},
        {"dj-undo-edits", false},
        {"dj-panel-body-scroll", false},
        {"dj-queue-expanded-panel", false},
    };
    for (const Control& control : controls) {
        SCOPED_TRACE(control.key);
        // Each round ends with Escape closing the panel, so the next one opens it again through
        // its badge.
        if (!panel->expanded())
            QTest::mouseClick(page->findChild<QAbstractButton*>(DjControlsPanel::kBadgeKey), Qt::LeftButton);
        QWidget* target = nullptr;
        // The lookup is repeated on every poll, so target is a control that exists and is visible
        // when the wait ends.
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            target = page->findChild<QWidget*>(QString::fromUtf8(control.key));
            return target && target->isVisible();
        }));
        const QString key = QString::fromUtf8(control.key);
        if (key == UndoEditsRow::kButtonKey) {
            const TestSupport::ParsedJson undoable(R"({"undo_last_available":true})");
            MixStoreFeed::applyMixContent(mixStore, undoable.object());
        }
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(4, 4));
        // The prefix covers the switch and both stepper buttons. Waiting for the answer puts the
        // key checks after the reply, not in the middle of the request.
        if (key.startsWith(QStringLiteral("target-bpm"))) {
            ASSERT_TRUE(waitForAnswered(QStringLiteral("set_target_bpm")));
        }
        if (key == UndoEditsRow::kButtonKey) {
            ASSERT_TRUE(waitForAnswered(QStringLiteral("undo_last_edit")));
        }

        // The log keeps plays from earlier presses, so only growth counts: with 3 logged before
        // the press, a fourth must arrive.
        const auto spacePlays = [&] {
            const std::size_t plays = sim.receivedActions(QStringLiteral("transport_play")).size();
            press(Qt::Key_Space);
            return TestSupport::waitUntil(
                [&] { return sim.receivedActions(QStringLiteral("transport_play")).size() > plays; });
        };
        // In the jump field Space is text, so there the play check waits until Escape has closed
        // the panel.
        if (!control.textField) {
            EXPECT_TRUE(spacePlays()) << "space asks to play";
        }
        press(Qt::Key_Escape);
        EXPECT_FALSE(panel->expanded()) << "escape closes the panel";
        EXPECT_TRUE(spacePlays()) << "and space still plays once it is closed";
        EXPECT_EQ(homeClicks, 0) << "no key reached a control outside the page";
    }
}

}  // namespace
