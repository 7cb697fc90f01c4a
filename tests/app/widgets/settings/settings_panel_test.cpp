/*
 * Exercises the settings panel as a whole: the engine address field, the button for this computer,
 * the addresses offered to guests, and what a guest may see. An address typed into the field is
 * parsed, written to the preferences and then handed to the panel's callback, which is what the
 * tests call a switch. The helpers watch both ends of that path, the stored preference and the
 * list of switched addresses, so a test can tell a refused address from a failed write. Panels are
 * mounted after the preferences are seeded or told to fail.
 */
#include "settings_section_fixture.h"

#include "models/engine/connection_class.h"
#include "services/discovery/host_address_result.h"
#include "services/discovery/server_address_settings.h"
#include "state/guests/paired_devices_store.h"
#include "services/guests/guest_settings_requests.h"
#include "support/task_runner.h"
#include "support/test_account_store.h"
#include "tutorial/tutorial_controller.h"
#include "state/mix_status_store.h"
#include "widgets/settings/settings_panel.h"
#include "widgets/settings/this_pc_address_section.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class SettingsPanelTest : public SettingsSectionFixture {
protected:
    // Stands in for the machine's network interfaces with a fixed list, empty by default, and
    // appends each address the panel switches to to `saved`. The list is captured by value, so it
    // remains usable after this call returns.
    SettingsPanel* mountPanel(QList<InterfaceAddress> interfaces = {})
    {
        SettingsServices parts = services();
        parts.interfaces = [interfaces] { return interfaces; };
        auto* panel = new SettingsPanel(parts, [this](const QString& address) { saved.append(address); }, page.get());
        column->addWidget(panel);
        page->show();
        // The field and the button need an active window for the focus changes in type() and
        // blur() to take effect.
        page->activateWindow();
        return panel;
    }

    [[nodiscard]] QLineEdit* field() const { return page->findChild<QLineEdit*>(SettingsPanel::kFieldKey); }
    // Reports just what the user can see: a hidden label gives an empty string even if it still
    // holds an old sentence.
    [[nodiscard]] QString error() const
    {
        auto* label = page->findChild<QLabel*>(SettingsPanel::kErrorKey);
        return label->isVisible() ? label->text() : QString();
    }
    // Reads the preference store directly, past the panel. A missing value and one that isn't text
    // both come back as nullopt.
    [[nodiscard]] std::optional<QString> stored() const
    {
        const std::optional<PreferenceValue> value = preferences.value(ServerAddressSettings::kKey);
        const QString* text = value ? std::get_if<QString>(&*value) : nullptr;
        return text ? std::optional<QString>(*text) : std::nullopt;
    }
    // Takes the focus before setting the text, so that a later blur() really moves the focus out
    // of the field.
    void type(const QString& text)
    {
        field()->setFocus();
        field()->setText(text);
    }
    void submit() { QTest::keyClick(field(), Qt::Key_Return); }
    // Moves the focus to the button without pressing it, so the field loses focus and the button's
    // own action doesn't run.
    void blur() { page->findChild<QPushButton*>(SettingsPanel::kUseThisComputerKey)->setFocus(); }

    // Holds the switches in order with duplicates kept, which lets a test see that a commit
    // switched once and not twice.
    QStringList saved;
};

TEST_F(SettingsPanelTest, WithNothingStoredTheFieldShowsLocalhostAndCommittingItSavesNothing)
{
    mountPanel();
    EXPECT_EQ(field()->text(), QStringLiteral("localhost:6789"));
    // Return is pressed on the untouched default. Since it equals the address in use, neither the
    // preference nor the callback may be reached.
    field()->setFocus();
    submit();
    settle();
    EXPECT_FALSE(stored().has_value());
    EXPECT_TRUE(saved.isEmpty());
}

TEST_F(SettingsPanelTest, AnAddressWithoutAPortIsSavedNormalisedAndSwitchesOnceThoughTheFieldThenLosesFocus)
{
    mountPanel();
    type(QStringLiteral("10.0.0.5"));
    submit();
    // Return and the loss of focus follow each other before the write is waited for, so a second
    // commit would show up as a second entry in `saved`.
    blur();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !saved.isEmpty(); }));
    settle();
    EXPECT_EQ(saved, QStringList{QStringLiteral("10.0.0.5:6789")});
    EXPECT_EQ(stored(), QStringLiteral("10.0.0.5:6789"));
    EXPECT_EQ(field()->text(), QStringLiteral("10.0.0.5:6789"));
    EXPECT_EQ(error(), QString());
}

TEST_F(SettingsPanelTest, RefusedAddressesShowTheirSentenceSelectedAndSaveNothing)
{
    struct Case {
        const char* name;
        QString typed;
        QString sentence;
    };
    // The first case is refused although its port is valid, because of the bracketed IPv6 host.
    // The second takes its sentence from the parser itself, so the test checks that the panel
    // passes it on and doesn't repeat the wording.
    const Case cases[] = {
        {"bracketed IPv6 with a port", QStringLiteral("[::1]:6789"), SettingsPanel::kIpv6Refusal},
        {"a port out of range", QStringLiteral("10.0.0.5:70000"), parseHostAddress(QStringLiteral("10.0.0.5:70000")).error().value()},
    };
    mountPanel();
    // Both cases run on one panel, so the second also shows that a new refusal replaces the
    // sentence of the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        type(c.typed);
        submit();
        settle();
        EXPECT_EQ(error(), c.sentence);
        // The refused text stays in the field and is selected whole, so the next keystroke
        // replaces it.
        EXPECT_EQ(field()->selectedText(), c.typed);
        EXPECT_FALSE(stored().has_value());
        EXPECT_TRUE(saved.isEmpty());
    }
}

TEST_F(SettingsPanelTest, AFailedWriteSaysSoSwitchesNothingAndTheNextCommitWritesAgain)
{
    // Set before the panel exists, so the first write already fails. The switch must come after a
    // successful write, which is why `saved` has to stay empty.
    preferences.failWritesTo(ServerAddressSettings::kKey);
    mountPanel();
    type(QStringLiteral("10.0.0.5"));
    submit();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !error().isEmpty(); }));
    EXPECT_EQ(error(), QStringLiteral("Couldn't save the address. Try again."));
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("saving the engine address failed")));

    EXPECT_EQ(preferences.failedKeys().count(ServerAddressSettings::kKey), 1);
    // The text is unchanged since the failure. A second failed key proves that the panel did not
    // take the address for saved and skip the commit.
    submit();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return preferences.failedKeys().count(ServerAddressSettings::kKey) == 2; }));
    settle();
    EXPECT_TRUE(saved.isEmpty());
}

TEST_F(SettingsPanelTest, UseThisComputerOnTheSavedAddressOnlyTidiesTheField)
{
    mountPanel();
    type(QStringLiteral("[::1]"));
    submit();
    settle();
    ASSERT_FALSE(error().isEmpty());
    // Nothing is stored, so the address in use is already localhost:6789. The press clears the
    // error and the rejected text, and has nothing to save or switch.
    page->findChild<QPushButton*>(SettingsPanel::kUseThisComputerKey)->click();
    settle();
    EXPECT_EQ(error(), QString());
    EXPECT_EQ(field()->text(), QStringLiteral("localhost:6789"));
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_FALSE(stored().has_value());
}

TEST_F(SettingsPanelTest, TheGuestAddressTakesThePortOfTheFieldOrSaysNoneWasFound)
{
    // Seeded with a port other than the default 6789, so a guest address ending in 7000 can only
    // have taken it from the configured address.
    preferences.seed(ServerAddressSettings::kKey, PreferenceValue(QStringLiteral("localhost:7000")));
    SettingsPanel* panel = mountPanel({{QStringLiteral("eth0"), QHostAddress(QStringLiteral("192.168.1.5"))},
                                       {QStringLiteral("docker0"), QHostAddress(QStringLiteral("172.17.0.1"))}});
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        auto* address = page->findChild<QLabel*>(ThisPcAddressSection::kAddressKey);
        return address && address->text().endsWith(QStringLiteral(":7000"));
    }));
    EXPECT_EQ(page->findChild<QLabel*>(ThisPcAddressSection::kAddressKey)->text(), QStringLiteral("192.168.1.5:7000"));
    EXPECT_EQ(page->findChild<QLabel*>(ThisPcAddressSection::kOthersKey)->text(),
              QStringLiteral("Other addresses: 172.17.0.1:7000 (docker0, virtual)"));
    (void)panel;

    // Deleting the page also deletes the layout and the overlay host, leaving both raw pointers
    // dangling. They are therefore rebuilt right after the new page, in the order SetUp uses,
    // before mountPanel() touches them.
    page.reset();
    page = std::make_unique<QWidget>();
    column = new QVBoxLayout(page.get());
    overlay = new OverlayHost(page.get(), overlayClock);
    mountPanel({});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->findChild<QLabel*>(ThisPcAddressSection::kNoneKey) != nullptr; }));
    EXPECT_TRUE(page->findChild<QLabel*>(ThisPcAddressSection::kNoneKey)->isVisible());
    // The two states exclude each other: with no interface found, the address label isn't merely
    // hidden but absent.
    EXPECT_EQ(page->findChild<QLabel*>(ThisPcAddressSection::kAddressKey), nullptr);
}

TEST_F(SettingsPanelTest, AGuestSeesOnlyTheAddressesAccountTipsPrivacyLicencesAndSupport)
{
    // The role is set in two places, the account and the mix store's connection class, both before
    // the panel is built.
    TestAccountStore account;
    account.becomeGuest();
    MixStatusStore mixStatus;
    TutorialController tips({&mixStatus, &mixStore, nullptr, {}, nullptr, nullptr, {}}, clock);
    GuestSettingsRequests guestRequests{service};
    PairedDevicesStore paired{guestRequests};
    mixStore.setConnectionClass(ConnectionClass::guest);
    SettingsServices parts = services();
    parts.account = &account;
    parts.tips = &tips;
    // The paired devices store is supplied although the section must not show, so its absence
    // below can't be put down to a missing service.
    parts.pairedDevices = &paired;
    parts.interfaces = [] { return QList<InterfaceAddress>{}; };
    column->addWidget(new SettingsPanel(parts, {}, page.get()));
    page->show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->findChild<QLabel*>(ThisPcAddressSection::kNoneKey) != nullptr; }));

    // A widget that doesn't exist counts as not shown, which suits the second list; for the first
    // list it makes a missing widget fail as well as a hidden one.
    const auto shown = [&](const QString& key) {
        auto* widget = page->findChild<QWidget*>(key);
        return widget && widget->isVisible();
    };
    for (const QString& key : {SettingsPanel::kFieldKey, ThisPcAddressSection::kNoneKey, QStringLiteral("account-status"),
                               QStringLiteral("tutorial_tips_switch"), QStringLiteral("settings-privacy-policy"),
                               QStringLiteral("settings-about"), QStringLiteral("settings-support")})
        EXPECT_TRUE(shown(key)) << key.toStdString();
    for (const QString& key : {QStringLiteral("content-filter-slider"), QStringLiteral("prefer-english-switch"),
                               QStringLiteral("mix-quality-slider"), QStringLiteral("master-gain-slider"),
                               QStringLiteral("processing-posture-pin-switch"), QStringLiteral("paired-devices-section"),
                               QStringLiteral("worker-fleet-unavailable"), QStringLiteral("audio-reconnect-button")})
        EXPECT_FALSE(shown(key)) << key.toStdString();
}

}  // namespace
