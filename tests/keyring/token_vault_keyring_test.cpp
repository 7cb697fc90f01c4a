/*
 * Drives the refresh token vault through its whole path and checks both the values and the errors
 * that come out. A call on _vault goes through the in-process messenger to _handler, which works
 * on _secrets; failures come back as TokenVaultError exceptions. The tests also reach past the
 * vault, through _secrets and SecretServiceProbe, to plant or inspect the stored item. One fixture
 * needs a private keyring, the other a session bus that cannot be reached.
 */
#include "token_vault_keychain.h"

#include "platform/local_method_channel_messenger.h"
#include "platform/system_secure_store.h"
#include "secret_service_probe.h"
#include "services/accounts/channel_token_vault.h"
#include "services/accounts/token_vault_error.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The account's vault end to end, as the running program has it: the
// application's client, the channel, the host's handler and the desktop's
// Secret Service.

namespace {

constexpr int kVaultKeyringCallMs = 20000;

template <typename T>
T vaultAnswer(QCoro::Task<T> call)
{
    return TestSupport::run(std::move(call), kVaultKeyringCallMs);
}

void vaultAnswer(QCoro::Task<void> call)
{
    TestSupport::run(std::move(call), kVaultKeyringCallMs);
}

// Returns a copy of the error, or nothing when the call succeeds. An exception of another type
// passes through and fails the test.
std::optional<TokenVaultError> vaultFailureOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const TokenVaultError& error) {
        return error;
    }
    return std::nullopt;
}

class TokenVaultOverSecretService : public ::testing::Test {
protected:
    // _vault already exists by now, but its calls have no handler to answer them until this
    // registration.
    void SetUp() override { _handler.registerOn(_messenger); }

    // The order matters: _handler is built on _secrets and _vault on _messenger, and members are
    // destroyed in reverse, so neither loses what it works on.
    SystemSecureStore _secrets;
    LocalMethodChannelMessenger _messenger;
    TokenVaultKeychain _handler{_secrets};
    std::unique_ptr<RefreshTokenVault> _vault = defaultRefreshTokenVault(&_messenger);
};

// Run inside scripts/with-private-keyring.sh (see tests/keyring/CMakeLists.txt).
class TokenVaultKeyringTest : public TokenVaultOverSecretService {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(qEnvironmentVariableIsSet("QUORBEL_PRIVATE_KEYRING"))
            << "run through scripts/with-private-keyring.sh, never against the user's keyring";
        // This override hides the base version, so it must call it. The guard comes first: if it
        // fails, the handler is not even registered.
        TokenVaultOverSecretService::SetUp();
    }
};

TEST_F(TokenVaultKeyringTest, ASecondWriteReplacesTheValueOfTheOneItem)
{
    // Needs a keyring that holds no token yet; the UTF-8 test below leaves its broken item behind.
    EXPECT_EQ(vaultAnswer(_vault->read()), std::nullopt);
    vaultAnswer(_vault->write(QStringLiteral("first-token")));
    vaultAnswer(_vault->write(QStringLiteral("second-token-\u20ac")));

    const SecureItemName item = SecureItems::kRefreshToken;
    // Items are looked up by schema and account, so changing either text would leave tokens
    // already stored out of reach.
    EXPECT_EQ(item.schema, QStringLiteral("com.quorbel.app.refresh-token"));
    EXPECT_EQ(item.account, QStringLiteral("refresh_token_v1"));
    EXPECT_EQ(SecretServiceProbe::labelsOf(item), QStringList{item.schema + u' ' + item.account});
    EXPECT_EQ(vaultAnswer(_vault->read()), QStringLiteral("second-token-\u20ac"));
    // The item holds the token's UTF-8 bytes and nothing else.
    EXPECT_EQ(TestSupport::run(_secrets.read(item, false), kVaultKeyringCallMs).value,
              QStringLiteral("second-token-\u20ac").toUtf8());

    vaultAnswer(_vault->remove());
    EXPECT_TRUE(SecretServiceProbe::labelsOf(item).isEmpty());
    EXPECT_EQ(vaultAnswer(_vault->read()), std::nullopt);
}

TEST_F(TokenVaultKeyringTest, AnItemThatIsNotUtf8FailsEveryReadForGood)
{
    // C3 opens a two-byte UTF-8 sequence, but 28 is no continuation byte. It is written through
    // _secrets because the vault takes text, which could not carry these bytes.
    ASSERT_EQ(TestSupport::run(_secrets.write(SecureItems::kRefreshToken, QByteArray("\xC3\x28", 2)),
                               kVaultKeyringCallMs)
                  .status,
              SecureStoreStatus::done);
    // The second round shows that the failed read neither removed the item nor changed the answer.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const std::optional<TokenVaultError> error = vaultFailureOf([&] { (void)vaultAnswer(_vault->read()); });
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->operation(), QStringLiteral("read"));
        EXPECT_EQ(error->message(), QStringLiteral("vault_unrecoverable: keychain item is not a UTF-8 token"));
        EXPECT_TRUE(error->permanent());
    }
}

// Run with DBUS_SESSION_BUS_ADDRESS naming a bus that is not there.
class TokenVaultWithoutBusTest : public TokenVaultOverSecretService {
protected:
    void SetUp() override
    {
        // The variable is only checked, not set, so it has to be in place when the test program
        // starts. An unset one reads as empty and fails too.
        ASSERT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray("unix:path=/nonexistent"))
            << "run with the session bus out of reach, never against the user's keyring";
        TokenVaultOverSecretService::SetUp();
    }
};

TEST_F(TokenVaultWithoutBusTest, EveryCallIsARetryableVaultError)
{
    // The names are those the errors carry: remove() reports itself as "delete", giving
    // "vault_error: keychain delete failed: no Secret Service".
    const std::vector<std::pair<QString, std::function<void()>>> calls{
        {QStringLiteral("read"), [&] { (void)vaultAnswer(_vault->read()); }},
        {QStringLiteral("write"), [&] { vaultAnswer(_vault->write(QStringLiteral("token"))); }},
        {QStringLiteral("delete"), [&] { vaultAnswer(_vault->remove()); }},
    };
    for (const auto& [operation, call] : calls) {
        SCOPED_TRACE(operation.toStdString());
        const std::optional<TokenVaultError> error = vaultFailureOf(call);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->operation(), operation);
        EXPECT_EQ(error->message(),
                  QStringLiteral("vault_error: keychain ") + operation + QStringLiteral(" failed: no Secret Service"));
        // Unlike undecodable bytes, a missing service may come back, so the error must not be
        // permanent.
        EXPECT_FALSE(error->permanent());
    }
}

}  // namespace
