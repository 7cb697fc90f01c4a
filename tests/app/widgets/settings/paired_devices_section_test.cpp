/*
 * Tests the list of paired devices: how each row words its device, ages and staleness, and how
 * forgetting them all goes through a confirmation. The section works on a PairedDevicesStore that
 * sends its requests through the fixture's engine service, and the answers come from the sim.
 */
#include "settings_section_fixture.h"

#include "services/guests/guest_settings_requests.h"
#include "state/guests/paired_devices_store.h"
#include "support/task_runner.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/settings/paired_devices_section.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>

namespace {

class PairedDevicesSectionTest : public SettingsSectionFixture {
protected:
    // The fixture's services lack the paired devices store, so it is added to a copy here before
    // the section is built.
    PairedDevicesSection* mountSection()
    {
        SettingsServices parts = services();
        parts.pairedDevices = &paired;
        auto* section = new PairedDevicesSection(parts, page.get());
        column->addWidget(section);
        page->show();
        return section;
    }

    [[nodiscard]] QStringList linesOf(const QString& key) const
    {
        QStringList lines;
        for (QLabel* label : page->findChild<QWidget*>(key)->findChildren<QLabel*>())
            lines.append(label->text());
        return lines;
    }

    // Writes the moment that many minutes before now as a UTC text in ISO form: 90 minutes go back
    // 5400 seconds.
    static std::string stamp(qint64 minutesAgo, const QDateTime& now)
    {
        return now.addSecs(-60 * minutesAgo).toUTC().toString(Qt::ISODate).toStdString();
    }

    // Declared before the store, which is built on it and has to be destroyed first.
    GuestSettingsRequests guests{service};
    PairedDevicesStore paired{guests};
};

TEST_F(PairedDevicesSectionTest, RowsNameTheirDeviceAgeAndStalenessAndForgettingAsksFirst)
{
    // Taken from the fixture's clock and not the system's, so the ages come out the same on every
    // run.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(clock.wallMs());
    // Ages are cut down to whole units: 47 hours read as 1 d and 90 minutes as 1 h. The second
    // device has no ID and no times, which tests the fallback texts.
    sim.reply(QStringLiteral("get_paired_devices"),
              success({{"devices", EngineSim::Frame::array({{{"pairing_id", "p1"}, {"stale", false},
                                                             {"device_guid", "abcdefgh1234567890xy"},
                                                             {"created", stamp(47 * 60, now)},
                                                             {"last_seen", stamp(90, now)}},
                                                            {{"pairing_id", "p2"}, {"stale", true}}})}}));
    sim.reply(QStringLiteral("revoke_pairings"), success({{"revoked", 3}}));
    connectHost();
    mountSection();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return paired.loaded(); }));
    settle();

    EXPECT_EQ(linesOf(QStringLiteral("paired-device-p1")),
              (QStringList{QStringLiteral("Device abcdefgh"), QStringLiteral("Paired 1 d ago · last seen 1 h ago")}));
    // Only the first two lines are compared, as a stale row may carry further labels.
    EXPECT_EQ(linesOf(QStringLiteral("paired-device-p2")).mid(0, 2),
              (QStringList{QStringLiteral("Unnamed device"), QStringLiteral("Paired unknown · last seen unknown")}));
    EXPECT_NE(page->findChild<QLabel*>(PairedDevicesSection::kStaleKey), nullptr);

    page->findChild<QPushButton*>(PairedDevicesSection::kForgetAllKey)->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return overlay->topDialog() != nullptr; }));
    EXPECT_EQ(overlay->topDialog()->objectName(), PairedDevicesSection::kDialogKey);
    overlay->topDialog()->findChild<QPushButton*>(PairedDevicesSection::kConfirmKey)->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackText().startsWith(PairedDevicesSection::kDoneKey); }));
    // The number comes from the engine's answer of 3, not from the two rows that are listed.
    EXPECT_EQ(snackText(), PairedDevicesSection::kDoneKey + QStringLiteral(":Forgot 3 paired devices."));
    EXPECT_EQ(sent("revoke_pairings"), 1U);
}

}  // namespace
