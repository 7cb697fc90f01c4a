/*
 * Mounts six settings sections on a guest connection and checks that each stays blank and asks the
 * engine for nothing, even across a reconnect. The connection is made guest and the sim's log
 * emptied before anything is mounted, so whatever is counted at the end was sent afterwards.
 */
#include "settings_section_fixture.h"

#include "support/task_runner.h"
#include "models/engine/connection_class.h"
#include "widgets/settings/content_filter_section.h"
#include "widgets/settings/master_gain_section.h"
#include "widgets/settings/mix_quality_section.h"
#include "widgets/settings/operator_settings_section.h"
#include "widgets/settings/prefer_english_section.h"
#include "widgets/settings/processing_posture_section.h"

#include <QCoreApplication>

namespace {

class GuestSettingsSectionsTest : public SettingsSectionFixture {};

TEST_F(GuestSettingsSectionsTest, OnAGuestConnectionEverySectionIsEmptyAndSendsNothing)
{
    connectHost();
    // The link sends a health request of its own on connecting. It has to be in before the log is
    // cleared, or it would be counted against the sections.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sent("get_audio_health") >= 1; }));
    mixStore.setConnectionClass(ConnectionClass::guest);
    sim.clearReceived();
    const std::vector<QWidget*> sections{mount<ContentFilterSection>(), mount<PreferEnglishSection>(),
                                         mount<MixQualitySection>(),    mount<MasterGainSection>(),
                                         mount<OperatorSettingsSection>(), mount<ProcessingPostureSection>()};
    // Reconnects do not read either.
    mixStore.setWsStatus(MixStore::kStatusReconnecting);
    QCoreApplication::processEvents();
    mixStore.setWsStatus(MixStore::kStatusConnected);
    settle();

    for (QWidget* section : sections) {
        SCOPED_TRACE(section->metaObject()->className());
        // With the section itself visible, a child that is not visible must be hidden on its own
        // account, not through its parent.
        EXPECT_TRUE(section->isVisible());
        for (QWidget* child : section->findChildren<QWidget*>())
            EXPECT_FALSE(child->isVisible()) << child->objectName().toStdString();
    }
    for (const char* action : {"get_content_filter_strength", "get_prefer_english", "get_mix_quality", "get_master_gain",
                               "get_fleet_status", "get_audio_health", "get_processing_posture"}) {
        SCOPED_TRACE(action);
        EXPECT_EQ(sent(action), 0U);
    }
}

}  // namespace
