/*
 * Keeps the refresh token in the host's vault by way of method channel calls. Reading, writing and
 * removing all go through callVault, which turns the three possible outcomes of a call into a
 * value or a thrown TokenVaultError. Only the read looks at the value; the other two await the
 * call just so that its failure reaches their caller.
 */
#include "services/accounts/channel_token_vault.h"

#include "platform/channel_names.h"
#include "platform/variant_type_name.h"
#include "services/accounts/token_vault_error.h"

#include <QCoroTask>
#include <QVariantMap>

namespace {

const QString kUnrecoverableVaultCode = QStringLiteral("vault_unrecoverable");

// One call on the vault's channel: its value, or the failure as a `TokenVaultError`.
QCoro::Task<QVariant> callVault(MethodChannel channel, QString method, QVariant arguments = {})
{
    // The method name is copied here, not moved, because the error paths after the await still
    // need it.
    QCoro::Task<MethodCallResult> calling = channel.invoke(method, std::move(arguments));
    const MethodCallResult result = co_await calling;
    switch (result.kind) {
    case MethodCallResult::Kind::Success:
        co_return result.value;
    case MethodCallResult::Kind::Error:
        // The last argument marks the failure as permanent, and only this one code sets it; an
        // error with code "busy" and message "later" reads "busy: later" and is not permanent.
        throw TokenVaultError(method, result.errorCode + QStringLiteral(": ") + result.errorMessage,
                              result.errorCode == kUnrecoverableVaultCode);
    case MethodCallResult::Kind::NotImplemented:
        break;
    }
    // The channel's own explanation wins; the composed text fills in only when that is empty.
    const QString outcome = result.errorMessage.isEmpty()
                                ? QStringLiteral("no implementation found for method ") + method +
                                      QStringLiteral(" on channel ") + channel.name()
                                : result.errorMessage;
    throw TokenVaultError(method, QStringLiteral("no native vault in this build: ") + outcome, false);
}

}  // namespace

ChannelTokenVault::ChannelTokenVault(QString name, MethodChannel channel)
    : _name(std::move(name))
    , _channel(std::move(channel))
{
}

QCoro::Task<std::optional<QString>> ChannelTokenVault::read()
{
    QCoro::Task<QVariant> calling = callVault(_channel, QStringLiteral("read"));
    const QVariant value = co_await calling;
    // An empty answer means that no token is stored, which is a normal result and not a failure.
    if (!value.isValid() || value.isNull())
        co_return std::nullopt;
    // QVariant::toString would turn a number such as 42 into the text "42", so other types are
    // refused before the conversion.
    if (value.typeId() != QMetaType::QString) {
        throw TokenVaultError(QStringLiteral("read"),
                              QStringLiteral("the vault answered ") + variantTypeName(value) +
                                  QStringLiteral(", not a token"),
                              false);
    }
    co_return value.toString();
}

QCoro::Task<void> ChannelTokenVault::write(QString token)
{
    QCoro::Task<QVariant> calling =
        callVault(_channel, QStringLiteral("write"), QVariantMap{{QStringLiteral("token"), std::move(token)}});
    co_await calling;
}

QCoro::Task<void> ChannelTokenVault::remove()
{
    // The channel's name for this operation is "delete", which C++ reserves as a keyword.
    QCoro::Task<QVariant> calling = callVault(_channel, QStringLiteral("delete"));
    co_await calling;
}

std::unique_ptr<RefreshTokenVault> defaultRefreshTokenVault(MethodChannelMessenger* messenger)
{
    return std::make_unique<ChannelTokenVault>(ChannelTokenVault::kKeychainName,
                                               MethodChannel(QString::fromLatin1(ChannelNames::kTokenVault), messenger));
}
