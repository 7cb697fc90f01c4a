/*
 * Lays out what an earlier run would have left behind, starts the whole app and checks the state
 * in which AccountStore settles. The data directory, the preferences file and the vault's answer
 * must all be in place before the app starts, because start-up reads them on its way.
 */
#include "app/main/started_app.h"

#include "platform/channel_names.h"
#include "platform/json_file_preference_store.h"
#include "services/pairing/pairing_credential_store.h"
#include "state/account_store.h"
#include "support/task_runner.h"
#include "utils/provider_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

// A session signed in by an earlier run is signed in again at start-up: the
// account id comes from the preferences, the refresh token from the host's
// keyring through the token vault channel.
TEST(AppStartupAccount, ASavedSignInIsSignedInAgainAfterARestart)
{
    StartedApp app;
    ASSERT_TRUE(app.home.isValid());
    // Set before the default path is asked for, so that the preferences file belongs to this
    // test's temporary home.
    qputenv("XDG_DATA_HOME", app.home.path().toUtf8());
    const QString path = JsonFilePreferenceStore::defaultPath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"quorbel_account_user_id": "user-1"})");
    // Closing writes out the buffered text before start-up reads the file.
    file.close();
    QStringList vaultCalls;
    app.messenger.setMethodCallHandler(
        QString::fromLatin1(ChannelNames::kTokenVault),
        [&vaultCalls](const QString& method, const QVariant&, MethodChannelMessenger::Reply reply) {
            vaultCalls.append(method);
            // Just a read yields a token; other calls succeed with an empty value.
            reply(MethodCallResult::success(method == QStringLiteral("read") ? QVariant(QStringLiteral("refresh-saved"))
                                                                             : QVariant()));
        });

    ASSERT_TRUE(app.start());
    const ProviderRegistry& providers = app.startup->providers();
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            // The store is missing until start-up publishes it, and its status is unknown until
            // the saved sign-in has been dealt with, so the wait covers both.
            const AccountStore* accounts = providers.find<AccountStore>();
            return accounts && accounts->status() != AccountStatus::unknown;
        },
        20000));

    const AccountStore& accounts = *providers.find<AccountStore>();
    EXPECT_EQ(accounts.status(), AccountStatus::signedIn);
    EXPECT_EQ(accounts.userId(), QStringLiteral("user-1"));
    EXPECT_FALSE(accounts.vaultReadFailure());
    // value(0) gives an empty string if the vault was not called, so the check fails without
    // reading past the end.
    EXPECT_EQ(vaultCalls.value(0), QStringLiteral("read"));
    EXPECT_NE(providers.find<PairingCredentialStore>(), nullptr) << "a cleared session forgets the pairing";
}
