/*
 * Pictures the host's guest access section, the printable guest card and the page that approves a
 * waiting computer. The section talks to the test engine through the session, and the card is
 * filled from what the section and its store have loaded. The approval page instead uses a
 * signed-in account whose cloud is a function in this process, so it needs no accounts server.
 * Pages read stores that are locals, so they are swapped out and deleted before those stores end.
 */
#include "guest_shots.h"

#include "platform/json_file_preference_store.h"
#include "services/accounts/auth_api.h"
#include "services/accounts/device_grant_api.h"
#include "services/accounts/refresh_token_vault.h"
#include "services/guests/guest_settings_requests.h"
#include "shot_session.h"
#include "shot_steps.h"
#include "state/account_store.h"
#include "state/guests/guest_access_store.h"
#include "widgets/guests/device_approval_page.h"
#include "widgets/guests/guest_access_section.h"
#include "widgets/guests/guest_card_page.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

namespace {

// The accounts service as the approval page sees it: a session refresh and
// the lookup of a computer that waits to be signed in.
QCoro::Task<AuthResponse> shotCloud(AuthRequest request)
{
    // Requests are matched on the end of the URL, so the host part can be a name that does not
    // resolve. Whatever is not matched gets a plain ok.
    if (request.url.endsWith(QStringLiteral("/v1/token/refresh")))
        co_return AuthResponse{200, QStringLiteral(R"({"access_token":"a","refresh_token":"r","expires_in":3600})")};
    if (request.url.endsWith(QStringLiteral("/v1/device/lookup")))
        co_return AuthResponse{200, QStringLiteral(R"({"host_name":"Studio Mac","platform":"macOS","host_install_id":"engine-sim-host",)"
                                                   R"("same_network":false,"expires_in":600,"account":{"email":"dj@example.com","is_private_email":false}})")};
    co_return AuthResponse{200, QStringLiteral(R"({"ok":true})")};
}

// A keyring that holds a refresh token.
class ShotSignedInVault final : public RefreshTokenVault {
public:
    [[nodiscard]] QString name() const override { return QStringLiteral("keychain"); }
    QCoro::Task<std::optional<QString>> read() override { co_return QStringLiteral("r"); }
    // write and remove change nothing, so read keeps answering the same token even after the
    // account store has saved a refreshed one.
    QCoro::Task<void> write(QString) override { co_return; }
    QCoro::Task<void> remove() override { co_return; }
};

// A signed-in account store whose cloud answers in-process.
struct ShotSignedInAccount {
    ShotSignedInAccount()
        : preferences(std::make_shared<JsonFilePreferenceStore>(folder.filePath(QStringLiteral("prefs.json"))))
        , account(AccountStore::Parts{AuthApi(QStringLiteral("http://accounts.invalid"), shotCloud), &vault, nullptr,
                                      nullptr, [] { return QStringLiteral("a0000000-0000-4000-8000-000000000003"); }})
    {
        // The user id has to be in the preferences before load runs, because load is what reads
        // the stored account from them.
        QCoro::waitFor(preferences->setString(AccountStore::kUserIdKey, QStringLiteral("0123456789abcdef")));
        QCoro::waitFor(account.load(preferences));
    }

    // Members are built in this order, whatever the initializer list says: the folder must exist
    // before the preferences take a path in it, and the vault before the account is given its
    // address. Destruction runs the other way, so the folder is removed last.
    QTemporaryDir folder;
    ShotSignedInVault vault;
    std::shared_ptr<JsonFilePreferenceStore> preferences;
    AccountStore account;
};

QCoro::Task<bool> notNearby(QString)
{
    co_return false;
}

QCoro::Task<bool> neverPairs(JoinPayload)
{
    co_return false;
}

}  // namespace

bool takeGuestShots(ShotSession& session)
{
    bool saved = true;
    // Declared in order of use: the store refers to the requests and the section refers to both,
    // so the section must be the first to go.
    GuestSettingsRequests requests(session.link());
    GuestAccessStore store(requests);

    auto* page = new QWidget();
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(48, 40, 48, 40);
    SettingsServices settings;
    settings.mix = &session.mixStore();
    GuestAccessSection::Services guests;
    guests.store = &store;
    guests.requests = &requests;
    auto* section = new GuestAccessSection(settings, guests, GuestAccessSection::kHomeQrSidePx, page);
    section->setMaximumWidth(640);
    column->addWidget(section);
    column->addStretch(1);
    session.showPage(page);
    // started shows that the section has begun its work and loaded that the store has its data;
    // the picture needs both.
    if (!ShotSession::waitUntil([&] { return section->started() && store.loaded(); }))
        return ShotSteps::fail("the guest access section did not load");
    ShotSession::settle();
    saved &= session.save(QStringLiteral("guests-access-section"));

    // The toggle comes first because it brings up the Wi-Fi fields that the autofill button then
    // fills. The values come from the engine a little later, hence the wait for a payload.
    section->findChild<QPushButton*>(GuestAccessSection::kWifiToggleKey)->click();
    section->findChild<QPushButton*>(GuestAccessSection::kAutofillKey)->click();
    if (!ShotSession::waitUntil([&] { return section->wifiPayload().has_value(); }))
        return ShotSteps::fail("the demo engine's Wi-Fi did not fill the fields");
    ShotSession::settle();
    saved &= session.save(QStringLiteral("guests-access-section-wifi"));

    // The arguments are evaluated before showPage runs, so the payload and network name are read
    // from the section while it is still the shown page.
    session.showPage(new GuestCardPage(*store.joinPayload(), section->wifiPayload(),
                                       section->findChild<QLineEdit*>(GuestAccessSection::kSsidFieldKey)->text()));
    ShotSession::settle();
    saved &= session.save(QStringLiteral("guests-card"));
    // With no Wi-Fi payload and an empty network name, the card is left with its join part only.
    session.showPage(new GuestCardPage(*store.joinPayload(), std::nullopt, QString()));
    ShotSession::settle();
    saved &= session.save(QStringLiteral("guests-card-join-only"));

    {
        // The inner block limits the account to this one page, which holds on to it; the page must
        // therefore be gone before the closing brace.
        ShotSignedInAccount signedIn;
        auto* approval = new DeviceApprovalPage(
            signedIn.account,
            DeviceApprovalLink{QStringLiteral("WXYZ-2345"), QStringLiteral("engine-sim-host"), QStringLiteral("s")}, [] {},
            DeviceGrantApi(QStringLiteral("http://accounts.invalid"), shotCloud), neverPairs, notNearby);
        session.showPage(approval);
        // The prompt appears only after the session refresh and the device lookup have been
        // answered, both by shotCloud.
        if (!ShotSession::waitUntil([approval] { return approval->step() == DeviceApprovalStep::prompt; }))
            return ShotSteps::fail("the device approval page did not reach its prompt");
        ShotSession::settle();
        saved &= session.save(QStringLiteral("guests-device-approval"));
        // Replacing the page only schedules its deletion. Sending the deferred deletes by hand
        // carries it out now, while the account the page uses still exists.
        session.showPage(ShotSteps::darkPage());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The section goes before the store it reads.
    session.showPage(new QWidget());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return saved;
}
