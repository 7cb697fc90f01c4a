/*
 * Runs the guest access section of the settings against a simulated engine: the switch that admits
 * guests, the join code, and the Wi-Fi code with its stored name and password. Replies are
 * scripted on sim before mountSection, because mounting already asks for the state; sent() then
 * tells how many requests of a kind went out. Turning guests off goes through a dialog on the
 * overlay. The Wi-Fi name is kept in the preferences and the password in the secure store, so the
 * tests look in both places.
 */
#include "../settings/settings_section_fixture.h"

#include "platform/secure_store.h"
#include "services/guests/guest_settings_requests.h"
#include "state/guests/guest_access_store.h"
#include "state/guests/guest_wifi_settings.h"
#include "support/fake_clipboard.h"
#include "support/fake_secure_store.h"
#include "widgets/guests/guest_access_section.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/payload_qr.h"
#include "widgets/theme/toggle_switch.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using TestSupport::waitUntil;

namespace {

using Frame = EngineSim::Frame;

// The baseline state. Tests copy it and alter or add fields, so what differs on screen can be
// traced to those fields.
const Frame kGuestsAllowed = {{"status", "success"}, {"guests_allowed", true}, {"join_secret", "s3cret"},
                              {"host_install_id", "h1"}, {"all_host", false}};

class GuestAccessSectionTest : public SettingsSectionFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then the host is connected, so the section finds a
        // live link when a test mounts it.
        SettingsSectionFixture::SetUp();
        connectHost();
    }

    // Returns once the section has started and the store has loaded, so that tests can read
    // widgets without waiting. The get_guest_access_state reply must be scripted by then.
    // EXPECT_TRUE is used because ASSERT_TRUE can't stand in a function that returns a value.
    GuestAccessSection* mountSection()
    {
        // The section receives plain pointers to fixture members and owns none of them.
        GuestAccessSection::Services guests;
        guests.store = &store;
        guests.requests = &requests;
        guests.secrets = &secrets;
        guests.clipboard = &clipboard;
        section = new GuestAccessSection(services(), guests, GuestAccessSection::kHomeQrSidePx, page.get());
        column->addWidget(section);
        page->show();
        EXPECT_TRUE(waitUntil([&] { return section->started() && store.loaded(); }));
        return section;
    }

    // Call it after mountSection: section is null until then.
    template <typename T = QWidget>
    [[nodiscard]] T* child(const QString& key) const
    {
        return section->findChild<T*>(key);
    }

    // False for a missing widget as well as a hidden one. isVisible also needs the parents to be
    // on screen, which is why mountSection shows the page.
    [[nodiscard]] bool shown(const QString& key) const
    {
        QWidget* widget = child(key);
        return widget && widget->isVisible();
    }

    // Waits for the dialog to close as well as to open, so that a later call can't mistake the old
    // dialog for a new one.
    void answerDialogWith(const QString& key)
    {
        ASSERT_TRUE(waitUntil([&] { return overlay->topDialog() != nullptr; }));
        overlay->topDialog()->findChild<QPushButton*>(key)->click();
        ASSERT_TRUE(waitUntil([&] { return overlay->topDialog() == nullptr; }));
    }

    // Members are built in this order: the requests need the base fixture's service, and the store
    // needs the requests.
    GuestSettingsRequests requests{service};
    GuestAccessStore store{requests};
    FakeSecureStore secrets;
    FakeClipboard clipboard;
    GuestAccessSection* section = nullptr;
};

TEST_F(GuestAccessSectionTest, ShowsTheJoinCodeAndWhetherGuestsMayJoin)
{
    sim.reply(QStringLiteral("get_guest_access_state"), kGuestsAllowed);
    mountSection();

    EXPECT_EQ(child<QLabel>(GuestAccessSection::kSummaryKey)->text(), QStringLiteral("Guests can join with the code below."));
    EXPECT_EQ(child<QLabel>(GuestAccessSection::kToggleLabelKey)->text(), QStringLiteral("Allow guests to join"));
    EXPECT_TRUE(child<ToggleSwitch>(GuestAccessSection::kToggleKey)->isChecked());
    ASSERT_TRUE(shown(GuestAccessSection::kJoinQrKey));
    // The code must hold the very payload the store builds, so guests scan what the store would
    // hand out.
    EXPECT_EQ(child<PayloadQr>(GuestAccessSection::kJoinQrKey)->payload(), *store.joinPayload());
    EXPECT_TRUE(shown(GuestAccessSection::kRegenerateKey));
    EXPECT_FALSE(shown(GuestAccessSection::kAllHostNoticeKey));
    // Mounting loads the state once; a second request would mean that the section and the store
    // both asked.
    EXPECT_EQ(sent("get_guest_access_state"), 1U);
}

TEST_F(GuestAccessSectionTest, WhenEveryDeviceJoinsAsHostTheSwitchOnlyKeepsGuestsConnected)
{
    Frame allHost = kGuestsAllowed;
    allHost["all_host"] = true;
    sim.reply(QStringLiteral("get_guest_access_state"), allHost);
    mountSection();

    // When everyone joins as host there is nobody to invite as a guest, so the notice takes the
    // summary's place, the regenerate button goes and the switch gets another label.
    EXPECT_TRUE(shown(GuestAccessSection::kAllHostNoticeKey));
    EXPECT_FALSE(shown(GuestAccessSection::kSummaryKey));
    EXPECT_EQ(child<QLabel>(GuestAccessSection::kToggleLabelKey)->text(), QStringLiteral("Keep guests connected"));
    EXPECT_FALSE(shown(GuestAccessSection::kRegenerateKey));

    // Turning the switch off only opens the question, and its confirm button names the effect in
    // this mode: disconnecting guests.
    child<ToggleSwitch>(GuestAccessSection::kToggleKey)->click();
    ASSERT_TRUE(waitUntil([&] { return overlay->topDialog() != nullptr; }));
    EXPECT_EQ(overlay->topDialog()->objectName(), QStringLiteral("guest-toggle-off-dialog"));
    EXPECT_NE(overlay->topDialog()->findChild<QPushButton*>(QStringLiteral("guest-toggle-off-confirm")), nullptr);
    EXPECT_EQ(overlay->topDialog()->findChild<QPushButton*>(QStringLiteral("guest-toggle-off-confirm"))->text(),
              QStringLiteral("Disconnect guests"));
}

TEST_F(GuestAccessSectionTest, SwitchingOffAsksFirstAndOnlyAConfirmationSendsIt)
{
    sim.reply(QStringLiteral("get_guest_access_state"), kGuestsAllowed);
    // The answer to the change carries the whole new state plus the number of guests cut off; the
    // 3 returns in "3 guests were disconnected."
    Frame off = kGuestsAllowed;
    off["guests_allowed"] = false;
    off["disconnected_guests"] = 3;
    sim.reply(QStringLiteral("set_guests_allowed"), off);
    mountSection();
    auto* toggle = child<ToggleSwitch>(GuestAccessSection::kToggleKey);

    toggle->click();
    answerDialogWith(QStringLiteral("guest-toggle-off-cancel"));
    // Gives a request sent by mistake time to show up, so that the count of zero below means
    // something.
    settle();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(sent("set_guests_allowed"), 0U);

    toggle->click();
    answerDialogWith(QStringLiteral("guest-toggle-off-confirm"));
    // The switch and the store are both awaited: the texts checked next come from the reply, which
    // has been dealt with once the store is no longer busy.
    ASSERT_TRUE(waitUntil([&] { return !toggle->isChecked() && !store.busy(); }));
    EXPECT_EQ(sent("set_guests_allowed"), 1U);
    EXPECT_EQ(child<QLabel>(GuestAccessSection::kDisconnectedKey)->text(), QStringLiteral("3 guests were disconnected."));
    EXPECT_EQ(child<QLabel>(GuestAccessSection::kSummaryKey)->text(), QStringLiteral("Guests can't join right now."));
}

TEST_F(GuestAccessSectionTest, TheWifiCodeFollowsTheFieldsAndIsSavedOnlyWhenAnEditEnds)
{
    sim.reply(QStringLiteral("get_guest_access_state"), kGuestsAllowed);
    // Seeded before mounting, because the old password is moved over while the section loads.
    preferences.seed(GuestWifiSettings::kLegacyPasswordKey, QStringLiteral("old-pass"));
    mountSection();
    child<QPushButton>(GuestAccessSection::kWifiToggleKey)->click();
    auto* ssid = child<QLineEdit>(GuestAccessSection::kSsidFieldKey);
    auto* password = child<QLineEdit>(GuestAccessSection::kPasswordFieldKey);
    EXPECT_EQ(password->text(), QStringLiteral("old-pass")) << "the old preference moved in";
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // The old entry must be gone after the move, or the password would stay behind in the
    // preferences.
    EXPECT_FALSE(preferences.contains(GuestWifiSettings::kLegacyPasswordKey));
    // Emptied so that the first code below is for a network without a password.
    password->clear();

    QTest::keyClicks(ssid, QStringLiteral("   "));
    EXPECT_FALSE(shown(GuestAccessSection::kWifiQrKey)) << "a name of blanks makes no code";
    ssid->setText(QStringLiteral("Cafe"));
    ASSERT_TRUE(shown(GuestAccessSection::kWifiQrKey));
    EXPECT_EQ(child<PayloadQr>(GuestAccessSection::kWifiQrKey)->payload(), QStringLiteral("WIFI:T:nopass;S:Cafe;P:;;"));
    // setText changes the field and the code but doesn't emit editingFinished, so nothing is due
    // in the preferences yet.
    EXPECT_EQ(preferences.getString(GuestWifiSettings::kSsidKey), std::nullopt) << "nothing stored while typing";
    password->setText(QStringLiteral("pw"));
    // The security type follows the password: an empty one gives T:nopass with P: left empty,
    // while "pw" gives T:WPA and P:pw.
    EXPECT_EQ(child<PayloadQr>(GuestAccessSection::kWifiQrKey)->payload(), QStringLiteral("WIFI:T:WPA;S:Cafe;P:pw;;"));

    // Emitted by hand to stand for leaving the field or pressing Return. This one signal from the
    // password field stores the name too.
    emit password->editingFinished();
    ASSERT_TRUE(waitUntil([&] { return secrets.secretOf(SecureItems::kGuestWifiPassword) == QByteArray("pw"); }));
    EXPECT_EQ(preferences.getString(GuestWifiSettings::kSsidKey), QStringLiteral("Cafe"));
    // Goes through the values under every key, so a password that slipped into the preferences by
    // another name is found as well.
    for (const PreferenceValue& value : preferences.values())
        EXPECT_NE(value, PreferenceValue(QStringLiteral("pw")));
}

TEST_F(GuestAccessSectionTest, CodesTooLongForAQrCodeSaySoAndTheLinkCanBeCopied)
{
    Frame longSecret = kGuestsAllowed;
    // A QR code holds at most 2953 bytes, so a secret of 5000 characters can't fit, whatever the
    // rest of the link adds.
    longSecret["join_secret"] = std::string(5000, 's');
    sim.reply(QStringLiteral("get_guest_access_state"), longSecret);
    mountSection();

    ASSERT_TRUE(shown(GuestAccessSection::kJoinQrKey));
    auto* joinQr = child<PayloadQr>(GuestAccessSection::kJoinQrKey);
    // The message sits inside the QR widget, which stays visible and takes the place of the
    // drawing.
    auto* sentence = joinQr->findChild<QLabel*>(PayloadQr::kTooLongKey);
    ASSERT_NE(sentence, nullptr) << "no blank square in place of the code";
    EXPECT_TRUE(sentence->isVisible());
    EXPECT_EQ(sentence->text(), QStringLiteral("Too long for a QR code. Copy the link instead."));
    auto* copy = joinQr->findChild<QPushButton*>(PayloadQr::kCopyKey);
    ASSERT_NE(copy, nullptr);
    copy->click();
    // The copied text is the full payload, the one that was too long to draw.
    EXPECT_EQ(clipboard.texts, QStringList{*store.joinPayload()});
    EXPECT_EQ(copy->text(), QStringLiteral("Copied"));

    child<QPushButton>(GuestAccessSection::kWifiToggleKey)->click();
    child<QLineEdit>(GuestAccessSection::kSsidFieldKey)->setText(QStringLiteral("Cafe"));
    // 3000 lower-case letters need one byte each, which is over the 2953 limit before the name and
    // the prefix are counted.
    child<QLineEdit>(GuestAccessSection::kPasswordFieldKey)->setText(QString(3000, u'p'));
    ASSERT_TRUE(shown(GuestAccessSection::kWifiQrKey));
    auto* wifiQr = child<PayloadQr>(GuestAccessSection::kWifiQrKey);
    ASSERT_NE(wifiQr->findChild<QLabel*>(PayloadQr::kTooLongKey), nullptr);
    EXPECT_EQ(wifiQr->findChild<QLabel*>(PayloadQr::kTooLongKey)->text(), QStringLiteral("Too long for a QR code."));
    EXPECT_EQ(wifiQr->findChild<QPushButton*>(PayloadQr::kCopyKey), nullptr) << "a Wi-Fi code is no link to copy";

    // A short password makes the code drawable again, so the message must disappear and not stick
    // after one long entry.
    child<QLineEdit>(GuestAccessSection::kPasswordFieldKey)->setText(QStringLiteral("pw"));
    EXPECT_EQ(child<PayloadQr>(GuestAccessSection::kWifiQrKey)->findChild<QLabel*>(PayloadQr::kTooLongKey), nullptr);
}

TEST_F(GuestAccessSectionTest, UseCurrentWifiFillsTheFieldsOrSaysWhyNot)
{
    // ssid is what the name field must read after the reply, and an empty error means that the
    // error line must be hidden.
    struct Case {
        const char* name;
        std::optional<Frame> reply;  // none: a refusal
        QString ssid;
        std::optional<QString> error;
    };
    sim.reply(QStringLiteral("get_guest_access_state"), kGuestsAllowed);
    mountSection();
    child<QPushButton>(GuestAccessSection::kWifiToggleKey)->click();
    // The order matters: both failures expect an empty name field, which holds only because the
    // successful reading comes last. That last case also proves that an earlier error is cleared.
    const Case cases[] = {
        {"unavailable", Frame{{"status", "success"}, {"wifi", {{"available", false}, {"reason", "no wifi adapter"}}}},
         QString(),
         QStringLiteral("This computer can't share its Wi-Fi details. Enter the network name and password instead.")},
        {"no answer", std::nullopt, QString(),
         QStringLiteral("Couldn't read this computer's Wi-Fi details. Enter the network name and password instead.")},
        {"read", Frame{{"status", "success"}, {"wifi", {{"available", true}, {"ssid", "Venue"}, {"password", "pw"}}}},
         QStringLiteral("Venue"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.reply(QStringLiteral("get_wifi_qr_payloads"), c.reply.value_or(Frame{{"status", "error"}, {"error", "x"}}));
        // The button is enabled before the click too, so waiting for that alone could pass at
        // once. Comparing with the earlier count makes sure that this round's request went out.
        const std::size_t before = sent("get_wifi_qr_payloads");
        child<QPushButton>(GuestAccessSection::kAutofillKey)->click();
        ASSERT_TRUE(waitUntil([&] {
            return sent("get_wifi_qr_payloads") > before && child<QPushButton>(GuestAccessSection::kAutofillKey)->isEnabled();
        }));
        EXPECT_EQ(child<QLineEdit>(GuestAccessSection::kSsidFieldKey)->text(), c.ssid);
        EXPECT_EQ(shown(GuestAccessSection::kAutofillErrorKey), c.error.has_value());
        if (c.error) {
            EXPECT_EQ(child<QLabel>(GuestAccessSection::kAutofillErrorKey)->text(), *c.error);
        }
    }
    // No editingFinished is emitted in this test, so a successful reading has to store both values
    // by itself: the password in the secure store, the name in the preferences.
    ASSERT_TRUE(waitUntil([&] { return secrets.secretOf(SecureItems::kGuestWifiPassword) == QByteArray("pw"); }));
    EXPECT_EQ(preferences.getString(GuestWifiSettings::kSsidKey), QStringLiteral("Venue"));
}

}  // namespace
