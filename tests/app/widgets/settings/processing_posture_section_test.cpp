/*
 * Runs the processing posture section against the simulated engine. Each test scripts the reply to
 * get_processing_posture, mounts the section, waits until the shared posture store holds a value
 * and then looks widgets up on the page by object name. Writes are judged from the engine's side,
 * through the set_processing_posture actions it received, and failures through the snack bar on
 * the overlay. The reply has to be scripted before mounting, because showing the page starts the
 * first read.
 */
#include "settings_section_fixture.h"

#include "support/task_runner.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/settings/processing_posture_section.h"
#include "widgets/theme/toggle_switch.h"

#include <QLabel>
#include <QPushButton>

namespace {

using TestSupport::waitUntil;

// Starts from a complete successful reply and lays the overrides over it by top-level key, so a
// test names just the fields it changes. An override can replace a field but not take one away; a
// test that needs a field absent erases it from the result.
EngineSim::Frame postureReply(EngineSim::Frame overrides = EngineSim::Frame::object())
{
    const EngineSim::Frame cpu = {{"quality_class", "high"}, {"backend", "cpu"}, {"gpu_fallback_code", nullptr}};
    EngineSim::Frame reply = {{"status", "success"},
                              {"posture", "full"},
                              {"pin_main_only", false},
                              {"fast_start_light_intake", false},
                              {"light_admission_active", false},
                              {"idle_processing_enabled", true},
                              {"process_all_asap", false},
                              {"processing_models", {{"separation", cpu}, {"stt", cpu}}}};
    reply.update(overrides);
    return reply;
}

class ProcessingPostureSectionTest : public SettingsSectionFixture {
protected:
    void SetUp() override
    {
        // The base has to go first: it sets up the engine link that connectHost relies on and
        // builds the page the sections are mounted on.
        SettingsSectionFixture::SetUp();
        connectHost();
    }

    // Gives null when the page holds no switch of that name, and the callers use the result
    // unchecked, so the section must be mounted first.
    [[nodiscard]] ToggleSwitch* toggle(const QString& key) const { return page->findChild<ToggleSwitch*>(key); }
};

TEST_F(ProcessingPostureSectionTest, TurningMixWithoutMashupsOnAsksAndCancelSendsNothing)
{
    sim.reply(QStringLiteral("get_processing_posture"), postureReply());
    mount<ProcessingPostureSection>();
    ASSERT_TRUE(waitUntil([&] { return posture.posture().has_value(); }));
    ToggleSwitch* pin = toggle(ProcessingPostureSection::kPinSwitchKey);
    ASSERT_TRUE(pin->isVisible());

    pin->click();
    ASSERT_TRUE(waitUntil([&] { return overlay->topDialog() != nullptr; }));
    EXPECT_EQ(overlay->topDialog()->objectName(), ProcessingPostureSection::kPinDialogKey);
    EXPECT_FALSE(pin->isChecked()) << "a switch shows the store's value";
    EXPECT_TRUE(pin->isEnabled()) << "the switches stay usable while the question is open";
    overlay->topDialog()->findChild<QPushButton*>(ProcessingPostureSection::kPinCancelKey)->click();
    ASSERT_TRUE(waitUntil([&] { return overlay->topDialog() == nullptr; }));
    // Gives a write that was wrongly started time to reach the engine; without this wait the count
    // of zero could pass too early.
    settle();
    EXPECT_EQ(sent("set_processing_posture"), 0U);
    EXPECT_FALSE(pin->isChecked());
    EXPECT_EQ(sent("get_processing_posture"), 1U) << "one read in the section's life";
}

TEST_F(ProcessingPostureSectionTest, ARefusedWriteShowsTheFailureWithTheEnginesWordsForFourSeconds)
{
    sim.reply(QStringLiteral("get_processing_posture"), postureReply());
    sim.reply(QStringLiteral("set_processing_posture"), {{"status", "error"}, {"message", "the idle planner is off"}});
    mount<ProcessingPostureSection>();
    ASSERT_TRUE(waitUntil([&] { return posture.posture().has_value(); }));
    ToggleSwitch* idle = toggle(ProcessingPostureSection::kIdleSwitchKey);
    ASSERT_TRUE(idle->isChecked());

    // The switch starts on, so this click asks for false. The engine refuses, and the switch must
    // still read true afterwards because it follows the store and not the click.
    idle->click();
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), ProcessingPostureSection::kWriteFailedKey + u':' + ProcessingPostureSection::kWriteFailed);
    // Looks at the last write received: the request did carry the new value, so the unchanged
    // switch is due to the refusal and not to a click that was lost.
    EXPECT_EQ(sim.receivedActions(QStringLiteral("set_processing_posture")).back()["idle_processing_enabled"], false);
    EXPECT_NE(overlay->currentSnackBar()->findChild<QPushButton*>(QStringLiteral("failure_snackbar_details")), nullptr);
    EXPECT_TRUE(idle->isChecked());
    EXPECT_TRUE(idle->isEnabled());
    // The overlay runs on its own virtual clock, so the limit can be tested exactly: at 3999 ms
    // the bar still stands, and one more millisecond makes the 4000 at which it has to go.
    overlayClock.advanceMs(3999);
    EXPECT_FALSE(snackText().isEmpty());
    overlayClock.advanceMs(1);
    EXPECT_TRUE(waitUntil([&] { return snackText().isEmpty(); }));
}

TEST_F(ProcessingPostureSectionTest, TheBlocksFollowWhatThePostureReports)
{
    // The two models differ on purpose: a null quality class has to read as "Unknown", and "low"
    // as "Low". Just the second carries a fallback code, so the fallback line can come from
    // speech-to-text alone.
    const EngineSim::Frame cpu = {{"quality_class", nullptr}, {"backend", "cpu"}, {"gpu_fallback_code", nullptr}};
    const EngineSim::Frame fellBack = {{"quality_class", "low"}, {"backend", "cpu"}, {"gpu_fallback_code", "card_too_small"}};
    // An engine that does not report the idle flag.
    EngineSim::Frame reply = postureReply({{"posture", "pinned_main_only"},
                                           {"pin_main_only", true},
                                           {"processing_models", {{"separation", cpu}, {"stt", fellBack}}}});
    reply.erase("idle_processing_enabled");
    sim.reply(QStringLiteral("get_processing_posture"), reply);
    mount<ProcessingPostureSection>();
    ASSERT_TRUE(waitUntil([&] { return posture.posture().has_value(); }));

    // Counts a widget that was never built and one that is hidden alike as not shown, so the
    // checks don't depend on which way the section leaves a block out.
    const auto shown = [this](const QString& key) {
        auto* widget = page->findChild<QWidget*>(key);
        return widget && widget->isVisible();
    };
    EXPECT_TRUE(shown(ProcessingPostureSection::kUpgradeKey));
    EXPECT_FALSE(shown(ProcessingPostureSection::kIdleSwitchKey));
    // The reply still carries process_all_asap, yet this switch is expected to go together with
    // the idle switch when the idle flag is missing.
    EXPECT_FALSE(shown(ProcessingPostureSection::kAsapSwitchKey));
    EXPECT_TRUE(toggle(ProcessingPostureSection::kPinSwitchKey)->isChecked());
    auto* models = page->findChild<QWidget*>(ProcessingPostureSection::kModelsKey);
    QStringList lines;
    for (QLabel* label : models->findChildren<QLabel*>())
        lines.append(label->text());
    EXPECT_TRUE(lines.contains(QStringLiteral("Quality: Unknown")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Quality: Low")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Runs on: Processor")));
    EXPECT_TRUE(shown(ProcessingPostureSection::kFallbackKey)) << "the speech-to-text line stands in";
    auto* fastStart = page->findChild<QWidget*>(ProcessingPostureSection::kFastStartKey);
    // Only visible labels that begin with "Songs " are counted, so other text in the fast-start
    // row doesn't disturb the result.
    int visibleNotes = 0;
    for (QLabel* label : fastStart->findChildren<QLabel*>())
        visibleNotes += label->isVisible() && label->text().startsWith(QStringLiteral("Songs ")) ? 1 : 0;
    EXPECT_EQ(visibleNotes, 0) << "pinned with light intake off: no note under the fast-start row";
}

}  // namespace
