/*
 * Tests the operator block: the switches that start and stop the engine's workers, and the audio
 * output row inside it. Replies are scripted on the sim first, then the block is mounted and its
 * widgets are looked up by key or by worker name. SetUp leaves the sim's log empty, so the request
 * counts in the tests are exact. The audio row tests build on the same fixture and step the clock
 * through the polling that follows a reconnect.
 */
#include "settings_section_fixture.h"

#include "support/task_runner.h"
#include "widgets/elided_label.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/progress_ring.h"
#include "widgets/settings/audio_output_row.h"
#include "widgets/settings/operator_settings_section.h"
#include "widgets/theme/toggle_switch.h"

#include <QLabel>
#include <QPushButton>

namespace {

using TestSupport::waitUntil;

// Wraps a map of workers, keyed by name, in the envelope of a successful get_fleet_status answer.
EngineSim::Frame fleetOf(EngineSim::Frame workers)
{
    return {{"status", "success"}, {"fleet", {{"workers", std::move(workers)}}}};
}

EngineSim::Frame healthOf(EngineSim::Frame health)
{
    return {{"status", "success"}, {"health", std::move(health)}};
}

class OperatorSettingsSectionTest : public SettingsSectionFixture {
protected:
    void SetUp() override
    {
        SettingsSectionFixture::SetUp();
        connectHost();
        // The link asks for the audio health itself once it is connected; count only the section's reads.
        ASSERT_TRUE(waitUntil([&] { return sent("get_audio_health") >= 1; }));
        // Cleared only after the link's own request has arrived; cleared sooner, that request
        // would turn up later and put every health count off by one.
        sim.clearReceived();
    }

    // Gives null when the worker has no row, so the tests use it both to wait for a row and to
    // show that one is missing.
    [[nodiscard]] ToggleSwitch* toggle(const QString& worker) const
    {
        return page->findChild<ToggleSwitch*>(OperatorSettingsSection::kTogglePrefix + worker);
    }

    // False for a spinner that is hidden as well as for one that does not exist.
    [[nodiscard]] bool spinning(const QString& worker) const
    {
        auto* spinner = page->findChild<ProgressRing*>(OperatorSettingsSection::kProgressPrefix + worker);
        return spinner && spinner->isVisible();
    }
};

TEST_F(OperatorSettingsSectionTest, TheFleetListsItsWorkersInOrderWithoutTheVisualizer)
{
    // The worker x reports its state as the text "yes", not as a boolean, and must therefore count
    // as not running.
    sim.reply(QStringLiteral("get_fleet_status"), fleetOf({{"audio_engine", {{"running", true}}},
                                                           {"visualizer", {{"running", true}}},
                                                           {"x", {{"running", "yes"}}}}));
    mount<OperatorSettingsSection>();
    // Waits for the last worker in the answer, so the rows before it can be expected to be there
    // as well.
    ASSERT_TRUE(waitUntil([&] { return toggle(QStringLiteral("x")) != nullptr; }));

    EXPECT_TRUE(toggle(QStringLiteral("audio_engine"))->isChecked());
    EXPECT_FALSE(toggle(QStringLiteral("x"))->isChecked());
    EXPECT_EQ(toggle(QStringLiteral("visualizer")), nullptr);
    QStringList labels;
    // A row's label is reached through the parent of its switch, the widget that holds them both.
    for (ToggleSwitch* line : {toggle(QStringLiteral("audio_engine")), toggle(QStringLiteral("x"))})
        labels.append(line->parentWidget()->findChild<QLabel*>()->text());
    // A worker without a name of its own in the block, here x, gets the general label.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Audio engine"), QStringLiteral("Background program")}));
    // The rows are placed once the layout has had its turn.
    EXPECT_TRUE(waitUntil([&] {
        return toggle(QStringLiteral("audio_engine"))->parentWidget()->y() < toggle(QStringLiteral("x"))->parentWidget()->y();
    }));
    EXPECT_FALSE(page->findChild<QLabel*>(OperatorSettingsSection::kUnavailableKey)->isVisible());
}

TEST_F(OperatorSettingsSectionTest, StoppingTheAudioEngineAsksFirstAndKeepPlayingSendsNothing)
{
    // The two ways to decline, the cancel button and closing the dialog, must come to the same
    // result.
    struct Case {
        const char* name;
        std::function<void(OverlayDialog&)> answer;
    };
    sim.reply(QStringLiteral("get_fleet_status"), fleetOf({{"audio_engine", {{"running", true}}}}));
    mount<OperatorSettingsSection>();
    ASSERT_TRUE(waitUntil([&] { return toggle(QStringLiteral("audio_engine")) != nullptr; }));
    for (const Case& row : {Case{"keep_playing",
                                 [](OverlayDialog& dialog) {
                                     dialog.findChild<QPushButton*>(OperatorSettingsSection::kConfirmCancelKey)->click();
                                 }},
                            Case{"dismissed", [](OverlayDialog& dialog) { dialog.close(); }}}) {
        SCOPED_TRACE(row.name);
        toggle(QStringLiteral("audio_engine"))->click();
        ASSERT_TRUE(waitUntil([&] { return overlay->topDialog() != nullptr; }));
        EXPECT_EQ(overlay->topDialog()->objectName(), OperatorSettingsSection::kConfirmDialogKey);
        row.answer(*overlay->topDialog());
        // The next pass clicks the same switch again, so it must be back on first; from off, a
        // click would ask for a start and not a stop.
        ASSERT_TRUE(waitUntil([&] { return overlay->topDialog() == nullptr && toggle(QStringLiteral("audio_engine"))->isChecked(); }));
    }
    // Gives a stop request that went out after all time to arrive, so that the zero below covers
    // both passes.
    settle();
    EXPECT_EQ(sent("stop_worker"), 0U);
    EXPECT_TRUE(toggle(QStringLiteral("audio_engine"))->isEnabled());
}

TEST_F(OperatorSettingsSectionTest, AFailedStopPutsTheSwitchBackAndSaysWhyForThreeSeconds)
{
    // Stopping x needs no confirmation, unlike the audio engine, so the click sends the request
    // straight away.
    sim.reply(QStringLiteral("get_fleet_status"), fleetOf({{"x", {{"running", true}}}}));
    // Held so that the switch can be inspected while the request is open: already off, but
    // disabled and with its spinner running.
    sim.holdReplies(QStringLiteral("stop_worker"));
    mount<OperatorSettingsSection>();
    ASSERT_TRUE(waitUntil([&] { return toggle(QStringLiteral("x")) != nullptr; }));

    toggle(QStringLiteral("x"))->click();
    ASSERT_TRUE(waitUntil([&] { return sent("stop_worker") == 1; }));
    EXPECT_FALSE(toggle(QStringLiteral("x"))->isChecked()) << "the new position shows at once";
    EXPECT_FALSE(toggle(QStringLiteral("x"))->isEnabled());
    EXPECT_TRUE(spinning(QStringLiteral("x")));
    EXPECT_EQ(sim.receivedActions(QStringLiteral("stop_worker")).back()["worker"], "x");

    sim.releaseHeld(QStringLiteral("stop_worker"), kRefused);
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_TRUE(toggle(QStringLiteral("x"))->isChecked());
    EXPECT_TRUE(toggle(QStringLiteral("x"))->isEnabled());
    EXPECT_FALSE(spinning(QStringLiteral("x")));
    EXPECT_EQ(snackText(), QStringLiteral("worker-op-failed:Couldn't stop that program. Try again."));
    // At 2999 ms the message must still be up; one more millisecond completes the three seconds.
    overlayClock.advanceMs(2999);
    EXPECT_FALSE(snackText().isEmpty());
    overlayClock.advanceMs(1);
    EXPECT_TRUE(waitUntil([&] { return snackText().isEmpty(); }));
}

// Inherits the SetUp that empties the log, so the first health read counted here is the one the
// mounted row makes.
class AudioOutputRowTest : public OperatorSettingsSectionTest {
protected:
    // Mounts the block and waits for the row's first health answer.
    AudioOutputRow* mountRow()
    {
        // An empty fleet leaves no worker switches in the way. The health answers are not set
        // here: a test has to script them before it calls this.
        sim.reply(QStringLiteral("get_fleet_status"), fleetOf(EngineSim::Frame::object()));
        sim.reply(QStringLiteral("reconnect_audio"), {{"status", "success"}});
        AudioOutputRow* row = mount<OperatorSettingsSection>()->audioOutput();
        // A fatal gtest assertion returns without a value, which a function returning a pointer
        // does not allow, so it sits in a void lambda. A timeout is recorded as a failure, but the
        // row is still returned.
        [&] { ASSERT_TRUE(waitUntil([&] { return device()->isVisible(); })); }();
        return row;
    }

    [[nodiscard]] ElidedLabel* device() const { return page->findChild<ElidedLabel*>(AudioOutputRow::kDeviceNameKey); }
    [[nodiscard]] QLabel* warning() const { return page->findChild<QLabel*>(AudioOutputRow::kDegradedKey); }
    [[nodiscard]] QPushButton* reconnectButton() const
    {
        return page->findChild<QPushButton*>(AudioOutputRow::kReconnectKey);
    }
};

TEST_F(AudioOutputRowTest, PollsThatAllGoUnansweredLeaveTheHostFreeToTryAgain)
{
    // The first read gets this answer and each later one is refused, so the row knows a device
    // name but never hears how the reconnect went.
    sim.replyOnce(QStringLiteral("get_audio_health"),
                  healthOf({{"stream_open", false}, {"stream_config", {{"device_name", "USB Speakers"}}}}));
    sim.reply(QStringLiteral("get_audio_health"), kRefused);
    AudioOutputRow* row = mountRow();
    EXPECT_EQ(device()->fullText(), QStringLiteral("USB Speakers"));

    reconnectButton()->click();
    EXPECT_FALSE(reconnectButton()->isEnabled());
    EXPECT_TRUE(warning()->isVisible());
    EXPECT_EQ(warning()->text(), QStringLiteral("Reconnecting audio…"));
    // Steps the clock by one poll interval at a time, so the whole series runs without real
    // waiting.
    ASSERT_TRUE(driveUntil([&] { return !row->reconnecting(); }, AudioOutputRow::kPollIntervalMs));

    // One read from mounting plus the full number of polls: a refused poll does not end the series
    // early.
    EXPECT_EQ(sent("get_audio_health"), 1U + AudioOutputRow::kPolls);
    EXPECT_FALSE(warning()->isVisible());
    EXPECT_TRUE(reconnectButton()->isVisible());
    EXPECT_TRUE(reconnectButton()->isEnabled());
    // The failed polls must not wipe the name learned from the first answer.
    EXPECT_EQ(device()->fullText(), QStringLiteral("USB Speakers"));
}

TEST_F(AudioOutputRowTest, AnOpenStreamEndsThePolling)
{
    // This answer reports a degraded output and names no device, which gives Unknown as the name
    // and the advice to plug one in.
    sim.replyOnce(QStringLiteral("get_audio_health"),
                  healthOf({{"audio_output_degraded", true}, {"stream_recovery", {{"consecutive_failures", 0}}}}));
    sim.reply(QStringLiteral("get_audio_health"),
              healthOf({{"stream_open", true}, {"stream_config", {{"device_name", "Headphones"}}}}));
    AudioOutputRow* row = mountRow();
    EXPECT_EQ(device()->fullText(), QStringLiteral("Unknown"));
    EXPECT_EQ(warning()->text(), QStringLiteral("No audio device. Plug one in, then tap Reconnect audio."));

    reconnectButton()->click();
    ASSERT_TRUE(driveUntil([&] { return !row->reconnecting(); }, AudioOutputRow::kPollIntervalMs));

    // The read from mounting plus a single poll: the first answer with an open stream ends the
    // series.
    EXPECT_EQ(sent("get_audio_health"), 2U);
    EXPECT_EQ(sent("reconnect_audio"), 1U);
    EXPECT_EQ(device()->fullText(), QStringLiteral("Headphones"));
    EXPECT_FALSE(warning()->isVisible());
    EXPECT_TRUE(reconnectButton()->isEnabled());
}

}  // namespace
