/*
 * Tests the token vault through its method channel, the way the application reaches it, with a
 * fake secret store behind it. A test calls read, write or delete, waits for the reply, and then
 * compares both the reply and what the store holds. The replies fall into four kinds that must
 * stay apart: a value, success without a value, an error with a code and message, and not
 * implemented. The vault has to be registered on the messenger before any call.
 */
#include "token_vault_keychain.h"

#include "platform/channel_names.h"
#include "platform/local_method_channel_messenger.h"
#include "support/fake_secure_store.h"
#include "support/task_runner.h"

#include <QVariantHash>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

const QString kVaultChannel = QString::fromLatin1(ChannelNames::kTokenVault);

class TokenVaultKeychainTest : public ::testing::Test {
protected:
    void SetUp() override { _vault.registerOn(_messenger); }

    // Calls the channel as the application does and waits for the host's reply.
    MethodCallResult call(const QString& method, const QVariant& arguments = {})
    {
        // If no reply comes, the expectation records the failure and an error result is returned,
        // so the test goes on without reading an empty optional.
        std::optional<MethodCallResult> reply;
        _messenger.invokeMethod(kVaultChannel, method, arguments, [&](MethodCallResult result) { reply = result; });
        EXPECT_TRUE(TestSupport::waitUntil([&] { return reply.has_value(); })) << method.toStdString();
        return reply.value_or(MethodCallResult::error(QStringLiteral("no reply")));
    }

    // Looks into the store directly instead of going through the channel, so a fault in the
    // vault's read cannot hide one in its write.
    [[nodiscard]] std::optional<QByteArray> stored() const { return _store.secretOf(SecureItems::kRefreshToken); }

    // The vault is built on the store and registered on the messenger, so both are declared before
    // it and destroyed after it.
    FakeSecureStore _store;
    LocalMethodChannelMessenger _messenger;
    TokenVaultKeychain _vault{_store};
};

// "No value" is a success whose variant is invalid, which differs from an empty string.
void expectNoValue(const MethodCallResult& reply)
{
    EXPECT_TRUE(reply.isSuccess());
    EXPECT_FALSE(reply.value.isValid());
}

void expectError(const MethodCallResult& reply, const QString& code, const QString& message)
{
    EXPECT_TRUE(reply.isError());
    EXPECT_EQ(reply.errorCode, code);
    EXPECT_EQ(reply.errorMessage, message);
    EXPECT_FALSE(reply.errorDetails.isValid());
}

// Deleting an item that is not there counts as a success, so a caller need not read first.
TEST_F(TokenVaultKeychainTest, ReadAndDeleteWithoutAnItemAnswerNoValue)
{
    expectNoValue(call(QStringLiteral("read")));
    expectNoValue(call(QStringLiteral("delete")));
    EXPECT_FALSE(stored().has_value());
}

TEST_F(TokenVaultKeychainTest, KeepsTheTokenAsItsUtf8BytesInTheRefreshTokenItem)
{
    // The accented letter takes two bytes in UTF-8 and the euro sign three, so these 15 characters
    // are stored as 18 bytes. A Latin-1 conversion would lose the euro sign.
    const QString token = QStringLiteral("r\u00e9fresh-\u20ac-token");
    expectNoValue(call(QStringLiteral("write"), QVariantMap{{QStringLiteral("token"), token}}));
    EXPECT_EQ(stored(), token.toUtf8());
    EXPECT_EQ(_store.items.size(), 1);

    const MethodCallResult read = call(QStringLiteral("read"));
    ASSERT_TRUE(read.isSuccess());
    // The reply must carry text, not the raw bytes the store holds.
    EXPECT_EQ(read.value.typeId(), QMetaType::QString);
    EXPECT_EQ(read.value.toString(), token);

    // Arguments may come as a hash as well as a map. The second write replaces the item: the count
    // stays at 1.
    expectNoValue(call(QStringLiteral("write"), QVariantHash{{QStringLiteral("token"), QStringLiteral("second")}}));
    EXPECT_EQ(stored(), QByteArray("second"));
    EXPECT_EQ(_store.items.size(), 1);

    expectNoValue(call(QStringLiteral("delete")));
    EXPECT_FALSE(stored().has_value());
    expectNoValue(call(QStringLiteral("read")));
}

TEST_F(TokenVaultKeychainTest, WriteWithoutATokenIsRefusedAndLeavesTheItem)
{
    struct Case {
        const char* name;
        QVariant arguments;
    };
    // None of these holds a non-empty string under "token". A number or bytes could be converted
    // to text, but the vault must refuse them.
    const std::vector<Case> cases{
        {"empty map", QVariantMap{}},
        {"empty token", QVariantMap{{QStringLiteral("token"), QString()}}},
        {"number token", QVariantMap{{QStringLiteral("token"), 7}}},
        {"bytes token", QVariantMap{{QStringLiteral("token"), QByteArray("raw")}}},
        {"no arguments", QVariant()},
        {"bare text", QStringLiteral("token")},
    };
    // An item is already present, so a refused write that cleared or changed it would be noticed.
    _store.items.insert(FakeSecureStore::key(SecureItems::kRefreshToken), "existing");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectError(call(QStringLiteral("write"), c.arguments), TokenVaultKeychain::kVaultError,
                    QStringLiteral("write needs a token"));
        EXPECT_EQ(stored(), QByteArray("existing"));
    }
}

TEST_F(TokenVaultKeychainTest, AnItemThatIsNotUtf8IsUnrecoverableOnEveryReadUntilReplaced)
{
    // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 cannot continue one, so the item does not
    // decode.
    _store.items.insert(FakeSecureStore::key(SecureItems::kRefreshToken), QByteArray("\xC3\x28", 2));
    // The second pass shows that a failed read leaves the item alone: if it were deleted, this
    // read would answer with no value.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        expectError(call(QStringLiteral("read")), TokenVaultKeychain::kVaultUnrecoverable,
                    QStringLiteral("keychain item is not a UTF-8 token"));
    }
    // A write does not depend on the old item being readable, so it is the way out of this state.
    expectNoValue(call(QStringLiteral("write"), QVariantMap{{QStringLiteral("token"), QStringLiteral("fresh")}}));
    EXPECT_EQ(call(QStringLiteral("read")).value.toString(), QStringLiteral("fresh"));
}

// A locked or unreachable keyring is a failure the caller may retry, never "no item".
TEST_F(TokenVaultKeychainTest, AStoreThatCannotAnswerIsAVaultErrorNamingWhy)
{
    struct Case {
        SecureStoreStatus status;
        QString reason;
    };
    const std::vector<Case> cases{
        {SecureStoreStatus::locked, QStringLiteral("the keyring is locked")},
        {SecureStoreStatus::unavailable, QStringLiteral("no Secret Service")},
        {SecureStoreStatus::failed, QStringLiteral("secret-error-quark code 1")},
    };
    const QString token = QStringLiteral("secret-token-value");
    _store.items.insert(FakeSecureStore::key(SecureItems::kRefreshToken), token.toUtf8());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason.toStdString());
        // The fake keeps failing with this status until it is changed, so all three calls below
        // meet the same failure.
        _store.failWith = c.status;
        const MethodCallResult read = call(QStringLiteral("read"));
        expectError(read, TokenVaultKeychain::kVaultError, QStringLiteral("keychain read failed: ") + c.reason);
        const MethodCallResult write = call(QStringLiteral("write"), QVariantMap{{QStringLiteral("token"), token}});
        expectError(write, TokenVaultKeychain::kVaultError, QStringLiteral("keychain write failed: ") + c.reason);
        expectError(call(QStringLiteral("delete")), TokenVaultKeychain::kVaultError,
                    QStringLiteral("keychain delete failed: ") + c.reason);
        // An error message may travel further than the token should, so it must name the reason
        // and never the secret.
        EXPECT_FALSE(read.errorMessage.contains(token));
        EXPECT_FALSE(write.errorMessage.contains(token));
    }
    // The failed writes and deletes left the item as it was.
    EXPECT_EQ(stored(), token.toUtf8());
}

TEST_F(TokenVaultKeychainTest, OtherMethodsAreNotImplemented)
{
    // Method names are matched exactly, including case, so "Read" is not "read".
    for (const char* method : {"readAll", "Read", ""}) {
        SCOPED_TRACE(method);
        EXPECT_TRUE(call(QString::fromLatin1(method)).isNotImplemented());
    }
}

TEST(TokenVaultKeychain, LeavesTheChannelUnansweredOnceGone)
{
    FakeSecureStore store;
    LocalMethodChannelMessenger messenger;
    // Held in an optional so that the vault can be destroyed while the store and the messenger
    // live on.
    std::optional<TokenVaultKeychain> vault(store);
    vault->registerOn(messenger);
    vault.reset();

    std::optional<MethodCallResult> reply;
    messenger.invokeMethod(kVaultChannel, QStringLiteral("read"), {}, [&](MethodCallResult result) { reply = result; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return reply.has_value(); }));
    // Destroying the vault must remove its handler. The call then ends like one on a channel
    // nobody serves, instead of reaching an object that is gone.
    EXPECT_TRUE(reply->isNotImplemented());
}

}  // namespace
