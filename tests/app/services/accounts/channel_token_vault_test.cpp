/*
 * Checks the refresh token vault that talks to its host over a method channel. An in-process
 * messenger plays the host: it records each call and replies with a prepared answer, or has no
 * handler at all. The tests follow a call both ways, from the method name and arguments to the
 * decoded token or the TokenVaultError, and check whether that error is permanent. A table of the
 * three operations lets the error tests run over all of them.
 */
#include "services/accounts/channel_token_vault.h"

#include "platform/channel_names.h"
#include "platform/local_method_channel_messenger.h"
#include "services/accounts/token_vault_error.h"
#include "support/task_runner.h"

#include <QVariantMap>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

const QString kTokenVaultChannel = QString::fromLatin1(ChannelNames::kTokenVault);

struct VaultCall {
    QString method;
    QVariant arguments;
};

// One vault operation, run to its end; `read` keeps what it answered.
struct VaultOperation {
    QString method;
    std::function<void(RefreshTokenVault&)> run;
};

// `method` is the name the host sees and the one an error reports. It differs from the C++ name in
// one place: `remove()` is sent as "delete".
const std::vector<VaultOperation> kVaultOperations{
    {QStringLiteral("read"), [](RefreshTokenVault& vault) { (void)TestSupport::run(vault.read()); }},
    {QStringLiteral("write"), [](RefreshTokenVault& vault) { TestSupport::run(vault.write(QStringLiteral("t"))); }},
    {QStringLiteral("delete"), [](RefreshTokenVault& vault) { TestSupport::run(vault.remove()); }},
};

// Answers nullopt when the call succeeded; an exception of another type passes through and fails
// the test.
std::optional<TokenVaultError> vaultErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const TokenVaultError& error) {
        return error;
    }
    return std::nullopt;
}

class ChannelTokenVaultTest : public ::testing::Test {
protected:
    // The host's side: records each call and answers it with `_answer`.
    void answerWith(MethodCallResult answer)
    {
        // The handler reads `_answer` when a call comes in, so the latest answer counts. `_calls`
        // is not cleared here and runs on through the whole test.
        _answer = std::move(answer);
        _messenger.setMethodCallHandler(kTokenVaultChannel, [this](const QString& method, const QVariant& arguments,
                                                                   MethodChannelMessenger::Reply reply) {
            _calls.push_back({method, arguments});
            reply(_answer);
        });
    }

    // Has to stand before `_vault`, which is built with its address: the messenger is then made
    // first and destroyed last.
    LocalMethodChannelMessenger _messenger;
    std::unique_ptr<RefreshTokenVault> _vault = defaultRefreshTokenVault(&_messenger);
    MethodCallResult _answer;
    std::vector<VaultCall> _calls;
};

TEST_F(ChannelTokenVaultTest, IsTheKeychainOnTheTokenVaultChannel)
{
    EXPECT_EQ(_vault->name(), QStringLiteral("keychain"));
    // Null if the default vault were of another type, so the check below has to come before the
    // channel is used.
    auto* channelVault = dynamic_cast<ChannelTokenVault*>(_vault.get());
    ASSERT_NE(channelVault, nullptr);
    EXPECT_EQ(channelVault->channel().name(), QStringLiteral("com.quorbel.app/token_vault"));
}

TEST_F(ChannelTokenVaultTest, CallsTheHostsMethodsAndReturnsWhatItAnswers)
{
    answerWith(MethodCallResult::success(QStringLiteral("stored-token")));
    EXPECT_EQ(TestSupport::run(_vault->read()), QStringLiteral("stored-token"));
    // A success without a value means that no token is stored, and the read gives nullopt instead
    // of an error.
    answerWith(MethodCallResult::success());
    EXPECT_EQ(TestSupport::run(_vault->read()), std::nullopt);
    TestSupport::run(_vault->write(QStringLiteral("new-token")));
    TestSupport::run(_vault->remove());

    // Two reads, a write and a removal; index 1 is the read that found nothing.
    ASSERT_EQ(_calls.size(), 4u);
    EXPECT_EQ(_calls[0].method, QStringLiteral("read"));
    EXPECT_FALSE(_calls[0].arguments.isValid());
    EXPECT_EQ(_calls[2].method, QStringLiteral("write"));
    EXPECT_EQ(_calls[2].arguments.typeId(), QMetaType::QVariantMap);
    EXPECT_EQ(_calls[2].arguments.toMap(), (QVariantMap{{QStringLiteral("token"), QStringLiteral("new-token")}}));
    EXPECT_EQ(_calls[3].method, QStringLiteral("delete"));
    EXPECT_FALSE(_calls[3].arguments.isValid());
}

TEST_F(ChannelTokenVaultTest, HostErrorsBecomeVaultErrorsPermanentOnlyWhenUnrecoverable)
{
    struct Case {
        QString code;
        QString message;
        bool permanent;
    };
    // Only the code decides about `permanent`. The first message has a place for the operation's
    // name, as in "keychain read failed: the keyring is locked".
    const std::vector<Case> cases{
        {QStringLiteral("vault_error"), QStringLiteral("keychain %1 failed: the keyring is locked"), false},
        {QStringLiteral("vault_unrecoverable"), QStringLiteral("keychain item is not a UTF-8 token"), true},
    };
    for (const Case& c : cases) {
        for (const VaultOperation& operation : kVaultOperations) {
            SCOPED_TRACE((c.code + u' ' + operation.method).toStdString());
            // `arg()` warns when a text has no place marker, so it is called only for the message
            // that has one.
            const QString message = c.message.contains(QStringLiteral("%1")) ? c.message.arg(operation.method) : c.message;
            answerWith(MethodCallResult::error(c.code, message));
            const std::optional<TokenVaultError> error = vaultErrorOf([&] { operation.run(*_vault); });
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->operation(), operation.method);
            // The host's code is put in front of its message, so the error still shows which code
            // arrived.
            EXPECT_EQ(error->message(), c.code + QStringLiteral(": ") + message);
            EXPECT_EQ(error->permanent(), c.permanent);
        }
    }
}

TEST_F(ChannelTokenVaultTest, WithoutAVaultInTheHostEveryCallFailsForNow)
{
    // `answerWith` is not called in this test, so the channel has no handler. The failure is not
    // permanent, which keeps it apart from a stored token that cannot be recovered.
    for (const VaultOperation& operation : kVaultOperations) {
        SCOPED_TRACE(operation.method.toStdString());
        const std::optional<TokenVaultError> error = vaultErrorOf([&] { operation.run(*_vault); });
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->operation(), operation.method);
        EXPECT_TRUE(error->message().startsWith(QStringLiteral("no native vault in this build: ")))
            << error->message().toStdString();
        EXPECT_FALSE(error->permanent());
    }
}

TEST_F(ChannelTokenVaultTest, AReadAnsweredWithSomethingElseThanTextIsAVaultError)
{
    // Bytes are not taken as text, even if they would be readable. The message names only the kind
    // of value, so the token itself stays out of it.
    answerWith(MethodCallResult::success(QByteArray("token-bytes")));
    const std::optional<TokenVaultError> error = vaultErrorOf([&] { (void)TestSupport::run(_vault->read()); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->operation(), QStringLiteral("read"));
    EXPECT_EQ(error->message(), QStringLiteral("the vault answered bytes, not a token"));
    EXPECT_FALSE(error->permanent());
}

TEST(TokenVaultError, TextFormNamesTheOperationAndWhetherItIsPermanent)
{
    EXPECT_EQ(TokenVaultError(QStringLiteral("read"), QStringLiteral("vault_unrecoverable: bad"), true).toString(),
              QStringLiteral("TokenVaultError(read: vault_unrecoverable: bad, permanent)"));
    // Without the permanent flag the text form simply ends after the message, and `what()` gives
    // the same text.
    const TokenVaultError retryable(QStringLiteral("write"), QStringLiteral("vault_error: locked"), false);
    EXPECT_EQ(retryable.toString(), QStringLiteral("TokenVaultError(write: vault_error: locked)"));
    EXPECT_STREQ(retryable.what(), "TokenVaultError(write: vault_error: locked)");
}

}  // namespace
