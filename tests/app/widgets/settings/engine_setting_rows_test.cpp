/*
 * Tests the settings rows that mirror a value held by the engine: content filter, English
 * preference, mix quality and master gain. SetUp connects the host, so mounting a row starts its
 * read, and the answers have to be scripted on the sim before that. A test then moves a control,
 * pushes a broadcast or drops the link, and compares the row's own value, its slider and the
 * number of requests the sim received. Held replies let a test act while a request is still open.
 */
#include "settings_section_fixture.h"

#include "support/task_runner.h"
#include "utils/engine_setting_values.h"
#include "widgets/settings/content_filter_section.h"
#include "widgets/settings/master_gain_section.h"
#include "widgets/settings/mix_quality_section.h"
#include "widgets/settings/prefer_english_section.h"
#include "widgets/settings/refetch_on_reconnect.h"
#include "widgets/theme/toggle_switch.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace {

using TestSupport::waitUntil;

// Drags the slider to `value` and lets go, as the user does.
void release(QSlider* slider, int value)
{
    // Qt emits sliderReleased only when the down state really changes from true to false, so
    // setting the value alone would look like a change without the end of a drag.
    slider->setSliderDown(true);
    slider->setValue(value);
    slider->setSliderDown(false);
}

// Tells when a read is over even if its answer was of no use, a case in which loaded() stays
// false. The row needs a RefetchOnReconnect child, as the result is dereferenced unchecked.
bool readDone(QWidget* row)
{
    return !row->findChild<RefetchOnReconnect*>()->readInFlight();
}

class EngineSettingRowsTest : public SettingsSectionFixture {
protected:
    void SetUp() override
    {
        SettingsSectionFixture::SetUp();
        connectHost();
    }

    // The link drops and comes back, each seen by a check of its own.
    void dropAndReturn()
    {
        mixStore.setWsStatus(MixStore::kStatusReconnecting);
        // Without this turn of the event loop the status could be back at connected before anyone
        // had looked, and the drop would go unnoticed.
        QCoreApplication::processEvents();
        mixStore.setWsStatus(MixStore::kStatusConnected);
    }

    template <typename Section>
    QSlider* slider(Section* section)
    {
        // The template keyword is required because the type of section depends on the parameter;
        // without it the < would be parsed as a comparison.
        return section->template findChild<QSlider*>(Section::kSliderKey);
    }
};

TEST_F(EngineSettingRowsTest, EngineValuesOutsideTheRangesShowClamped)
{
    // Both answers lie outside what the rows can show: 3.7 is above the filter's top of 2.0, and
    // -80 is below the lowest position of the gain slider.
    sim.reply(QStringLiteral("get_content_filter_strength"), success({{"strength", 3.7}}));
    sim.reply(QStringLiteral("get_master_gain"), success({{"master_gain_db", -80}}));
    auto* filter = mount<ContentFilterSection>();
    auto* gain = mount<MasterGainSection>();
    ASSERT_TRUE(waitUntil([&] { return filter->loaded() && gain->loaded(); }));

    EXPECT_EQ(filter->confirmed(), 2.0);
    // The filter slider counts in tenths, so 2.0 sits at position 20.
    EXPECT_EQ(slider(filter)->value(), 20);
    EXPECT_EQ(filter->findChild<QLabel*>(ContentFilterSection::kReadoutKey)->text(), QStringLiteral("2.0"));
    EXPECT_EQ(slider(gain)->value(), slider(gain)->minimum());
    // The lowest position is shown as silence, not as its number of decibels.
    EXPECT_EQ(gain->findChild<QLabel*>(MasterGainSection::kReadoutKey)->text(), QStringLiteral("-∞ dB"));
}

TEST_F(EngineSettingRowsTest, ReleasingOnTheConfirmedValueSendsNothingButTheFilterAlwaysWrites)
{
    sim.reply(QStringLiteral("get_content_filter_strength"), success({{"strength", 1.0}}));
    sim.reply(QStringLiteral("set_content_filter_strength"), success({{"strength", 1.0}}));
    sim.reply(QStringLiteral("get_mix_quality"), success({{"mix_quality", "high"}}));
    sim.reply(QStringLiteral("get_master_gain"), success({{"master_gain_db", -6}}));
    auto* quality = mount<MixQualitySection>();
    auto* gain = mount<MasterGainSection>();
    auto* filter = mount<ContentFilterSection>();
    ASSERT_TRUE(waitUntil([&] { return quality->loaded() && gain->loaded() && filter->loaded(); }));

    // Each release lands on the value already confirmed: position 3 is the tier high, -6 is -6 dB,
    // and 10 is a strength of 1.0.
    release(slider(quality), 3);
    release(slider(gain), -6);
    release(slider(filter), 10);
    // The filter's write went out last on the one socket: the others would have arrived first.
    ASSERT_TRUE(waitForAnswered(QStringLiteral("set_content_filter_strength")));
    EXPECT_EQ(sent("set_mix_quality"), 0U);
    EXPECT_EQ(sent("set_master_gain"), 0U);
    EXPECT_EQ(sim.receivedActions(QStringLiteral("set_content_filter_strength")).back()["strength"], 1.0);
    EXPECT_EQ(quality->tier(), QStringLiteral("high"));
    EXPECT_EQ(gain->shown(), -6.0);
}

// An unusable answer must not pass for a confirmed one. The row falls back to the saved tier if
// that is a real tier, otherwise to medium, and stays unloaded either way.
TEST_F(EngineSettingRowsTest, AQualityAnswerThatIsNoTierShowsTheSavedTierOrMediumUnconfirmed)
{
    struct Case {
        const char* name;
        std::optional<QString> saved;
        QString shown;
    };
    sim.reply(QStringLiteral("get_mix_quality"), success({{"mix_quality", "turbo"}}));
    for (const Case& row : {Case{"saved_tier", QStringLiteral("very_high"), QStringLiteral("very_high")},
                            Case{"nothing_saved", std::nullopt, QStringLiteral("medium")},
                            Case{"saved_text_no_tier", QStringLiteral("ultra"), QStringLiteral("medium")}}) {
        SCOPED_TRACE(row.name);
        (void)TestSupport::run(preferences.remove(MixQualitySection::kPreferenceKey));
        // The key was removed just before, so a tier seeded by an earlier pass cannot leak into
        // the case with nothing saved.
        if (row.saved)
            preferences.seed(MixQualitySection::kPreferenceKey, *row.saved);
        // The sim's log runs on through all passes, so each mount is measured against the count
        // just before it.
        const std::size_t before = sent("get_mix_quality");
        auto* quality = mount<MixQualitySection>();
        ASSERT_TRUE(waitUntil([&] { return sent("get_mix_quality") == before + 1; }));
        ASSERT_TRUE(waitForAnswered(QStringLiteral("get_mix_quality")));
        // An answer sent by the sim may not have been handled by the row yet; what it shows is
        // only final once its read has ended.
        ASSERT_TRUE(waitUntil([&] { return readDone(quality); }));
        EXPECT_EQ(quality->tier(), row.shown);
        EXPECT_EQ(slider(quality)->value(), int(EngineSettingValues::tierToPosition(row.shown)));
        EXPECT_FALSE(quality->loaded());
        // A row left alive would still be unconfirmed and would add its own read when the link
        // returns below, which would spoil the count.
        delete quality;
    }

    // Unconfirmed, the row asks again when the link comes back.
    auto* quality = mount<MixQualitySection>();
    // Three reads from the passes above and one from this mount make four; the fifth can then only
    // come from the reconnect.
    ASSERT_TRUE(waitUntil([&] { return sent("get_mix_quality") == 4; }));
    ASSERT_TRUE(waitUntil([&] { return readDone(quality); }));
    dropAndReturn();
    EXPECT_TRUE(waitUntil([&] { return sent("get_mix_quality") == 5; }));
}

TEST_F(EngineSettingRowsTest, ABroadcastDuringTheQualityReadWinsAndIsSaved)
{
    // Holding the reply keeps the read open, so the broadcast is sure to arrive in the middle of
    // it.
    sim.holdReplies(QStringLiteral("get_mix_quality"));
    auto* quality = mount<MixQualitySection>();
    ASSERT_TRUE(waitUntil([&] { return sent("get_mix_quality") == 1; }));

    push({{"event", "mix_quality_changed"}, {"mix_quality", "very_high"}});
    ASSERT_TRUE(waitUntil([&] { return quality->tier() == QStringLiteral("very_high"); }));
    // The answer is now older than the broadcast. If the row took it, the tier would fall back
    // from very_high to low.
    sim.releaseHeld(QStringLiteral("get_mix_quality"), success({{"mix_quality", "low"}}));
    ASSERT_TRUE(waitForAnswered(QStringLiteral("get_mix_quality")));
    // Checking before the read has ended could pass simply because the late answer had not been
    // looked at yet.
    ASSERT_TRUE(waitUntil([&] { return readDone(quality); }));

    EXPECT_EQ(quality->tier(), QStringLiteral("very_high"));
    // A broadcast counts as confirmation, even though the row's own read was overtaken.
    EXPECT_TRUE(quality->loaded());
    EXPECT_EQ(slider(quality)->value(), 4);
    EXPECT_TRUE(waitUntil([&] { return preferences.getString(MixQualitySection::kPreferenceKey) == QStringLiteral("very_high"); }));
}

TEST_F(EngineSettingRowsTest, ARefusedWritePutsTheControlBackAndSaysWhyForItsTime)
{
    sim.reply(QStringLiteral("get_content_filter_strength"), success({{"strength", 1.0}}));
    sim.reply(QStringLiteral("get_prefer_english"), success({{"enabled", true}}));
    sim.reply(QStringLiteral("get_mix_quality"), success({{"mix_quality", "high"}}));
    sim.reply(QStringLiteral("get_master_gain"), success({{"master_gain_db", -6}}));
    for (const char* action : {"set_content_filter_strength", "set_prefer_english", "set_mix_quality", "set_master_gain"})
        sim.reply(QString::fromLatin1(action), kRefused);
    auto* filter = mount<ContentFilterSection>();
    auto* english = mount<PreferEnglishSection>();
    auto* quality = mount<MixQualitySection>();
    auto* gain = mount<MasterGainSection>();
    // Each row needs a confirmed value before the write is refused, since that is the value it
    // goes back to.
    ASSERT_TRUE(waitUntil([&] { return filter->loaded() && english->loaded() && quality->loaded() && gain->loaded(); }));

    // One refused change: what the user does, the state the row must return to, and the snack bar
    // as its key, a colon and its text, with the time it stays up.
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<bool()> restored;
        QString snack;
        qint64 durationMs;
    };
    auto* englishSwitch = english->findChild<ToggleSwitch*>(PreferEnglishSection::kSwitchKey);
    // Each change moves away from the confirmed value, for example the filter from 10 to 15 or the
    // quality from 3 to 1. Releasing on the confirmed value would send nothing for quality and
    // gain, so there would be no refusal to show.
    const std::vector<Case> cases{
        {"content_filter", [&] { release(slider(filter), 15); },
         [&] { return filter->shown() == 1.0 && slider(filter)->value() == 10 && slider(filter)->isEnabled(); },
         QStringLiteral("content-filter-failed:Couldn't update the content filter. Try again."), 3000},
        {"prefer_english", [&] { englishSwitch->click(); },
         [&] { return english->value() && englishSwitch->isChecked() && englishSwitch->isEnabled(); },
         QStringLiteral("prefer-english-failed:Couldn't save the language preference. Try again."), 4000},
        {"mix_quality", [&] { release(slider(quality), 1); },
         [&] { return quality->position() == 3.0 && slider(quality)->value() == 3 && slider(quality)->isEnabled(); },
         QStringLiteral("mix-quality-failed:Couldn't update mix quality. Try again."), 3000},
        {"master_gain", [&] { release(slider(gain), 0); },
         [&] { return gain->shown() == -6.0 && slider(gain)->value() == -6 && slider(gain)->isEnabled(); },
         QStringLiteral("master-gain-failed:Couldn't update master volume. Try again."), 3000},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        row.change();
        ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
        // Checked without a wait: by the time the message is up, the control must already be back
        // in place and enabled.
        EXPECT_TRUE(row.restored());
        EXPECT_EQ(snackText(), row.snack);
        EXPECT_EQ(overlay->currentSnackBar()->findChild<QPushButton*>(QStringLiteral("failure_snackbar_details")), nullptr);
        // Stops one millisecond short of the limit, at 2999 of 3000 for most rows, to show that
        // the message is still there; the next millisecond ends it. The time is virtual, so
        // nothing really waits.
        overlayClock.advanceMs(row.durationMs - 1);
        EXPECT_FALSE(snackText().isEmpty());
        overlayClock.advanceMs(1);
        // The message must be gone before the next case, whose wait for any snack text would
        // otherwise be met by this one.
        EXPECT_TRUE(waitUntil([&] { return snackText().isEmpty(); }));
    }
}

TEST_F(EngineSettingRowsTest, AWriteAnsweredAfterThePanelClosedShowsNothing)
{
    sim.reply(QStringLiteral("get_master_gain"), success({{"master_gain_db", -6}}));
    sim.holdReplies(QStringLiteral("set_master_gain"));
    auto* gain = mount<MasterGainSection>();
    ASSERT_TRUE(waitUntil([&] { return gain->loaded(); }));
    release(slider(gain), 0);
    // The write has to reach the sim before the row is deleted; otherwise there would be no open
    // request to answer afterwards.
    ASSERT_TRUE(waitUntil([&] { return sent("set_master_gain") == 1; }));

    delete gain;
    // The returned count of 1 shows that the write was still being held, so the refusal really
    // does come after the row is gone.
    ASSERT_EQ(sim.releaseHeld(QStringLiteral("set_master_gain"), kRefused), 1);
    ASSERT_TRUE(waitForAnswered(QStringLiteral("set_master_gain")));
    // Gives a late reaction time to appear; without it the check for no snack bar could simply
    // come too early.
    settle();
    EXPECT_EQ(overlay->currentSnackBar(), nullptr);
}

}  // namespace
