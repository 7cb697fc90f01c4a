/*
 * Answers each vault call with one coroutine on the secure store. handle() picks it by method
 * name; the coroutine awaits the store and maps the answer to a success or an error reply. The
 * messenger holds the handler from registerOn() until the destructor takes it off. A waiting
 * coroutine holds the store's address and the reply but not this object, so it can finish after
 * the handler is gone, as long as the store is alive.
 */
#include "token_vault_keychain.h"

#include "platform/channel_names.h"
#include "platform/secure_store.h"

#include <QCoroTask>
#include <QStringDecoder>

#include <optional>

namespace {

using Reply = MethodChannelMessenger::Reply;

// Why the store did not do what was asked, in words that never hold a secret.
QString storeFailureReason(const SecureStoreAnswer& answer)
{
    // Without a default branch, a compiler that checks enum switches can point out a status added
    // later.
    switch (answer.status) {
    case SecureStoreStatus::locked:
        return QStringLiteral("the keyring is locked");
    case SecureStoreStatus::unavailable:
        return QStringLiteral("no Secret Service");
    case SecureStoreStatus::failed:
        // Only the domain and the number are passed on: domain "keys" with code 7 gives "keys code
        // 7".
        if (answer.error)
            return answer.error->domain + QStringLiteral(" code ") + QString::number(answer.error->code);
        return QStringLiteral("the keyring failed");
    case SecureStoreStatus::noItem:
        return QStringLiteral("no item");
    case SecureStoreStatus::done:
        break;
    }
    return QStringLiteral("unexpected answer");
}

// A locked keyring during a read gives "keychain read failed: the keyring is locked".
MethodCallResult vaultFailure(const QString& operation, const SecureStoreAnswer& answer)
{
    return MethodCallResult::error(TokenVaultKeychain::kVaultError,
                                   QStringLiteral("keychain ") + operation + QStringLiteral(" failed: ") +
                                       storeFailureReason(answer));
}

// The token is the item's bytes as strict UTF-8, a byte-order mark included.
std::optional<QString> tokenOf(const QByteArray& bytes)
{
    // By default the decoder drops a leading byte-order mark. This flag keeps it, so the token
    // read equals the one written.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString token = decoder.decode(bytes);
    // Ask this only after decoding: invalid bytes don't stop the decoder, they become replacement
    // characters and set the error. Without the check a damaged token would be returned as if it
    // were real.
    if (decoder.hasError())
        return std::nullopt;
    return token;
}

MethodCallResult readReply(const SecureStoreAnswer& answer)
{
    // Having no token is a normal state, not an error: the caller gets a success without a value.
    // An answer of `done` that found nothing is treated the same.
    if (answer.status == SecureStoreStatus::noItem || (answer.status == SecureStoreStatus::done && !answer.found()))
        return MethodCallResult::success();
    if (answer.status != SecureStoreStatus::done)
        return vaultFailure(QStringLiteral("read"), answer);
    std::optional<QString> token = tokenOf(answer.value);
    if (!token)
        return MethodCallResult::error(TokenVaultKeychain::kVaultUnrecoverable,
                                       QStringLiteral("keychain item is not a UTF-8 token"));
    return MethodCallResult::success(*token);
}

// The token of a `write`: a map whose `token` is non-empty text.
std::optional<QString> writtenToken(const QVariant& arguments)
{
    // Stays an invalid QVariant when the arguments are no map or lack the key, and then fails the
    // type check below.
    QVariant token;
    if (arguments.typeId() == QMetaType::QVariantMap)
        token = arguments.toMap().value(QStringLiteral("token"));
    else if (arguments.typeId() == QMetaType::QVariantHash)
        token = arguments.toHash().value(QStringLiteral("token"));
    // The type is checked before the text because QVariant converts: the number 42 would otherwise
    // pass as the token "42".
    if (token.typeId() != QMetaType::QString || token.toString().isEmpty())
        return std::nullopt;
    return token.toString();
}

// The store may be reached from a worker; these end by replying and touch
// nothing but their own parameters after the store answers.
QCoro::Task<> answerVaultRead(SecureStore* store, Reply reply)
{
    // May ask the user to unlock the keyring: a read retried after a locked
    // one depends on it.
    QCoro::Task<SecureStoreAnswer> reading = store->read(SecureItems::kRefreshToken, true);
    const SecureStoreAnswer answer = co_await reading;
    reply(readReply(answer));
}

// Takes the bytes by value, so they live in the coroutine's own frame. A reference could dangle,
// as handle() may return before the store answers.
QCoro::Task<> answerVaultWrite(SecureStore* store, QByteArray token, Reply reply)
{
    QCoro::Task<SecureStoreAnswer> writing = store->write(SecureItems::kRefreshToken, std::move(token));
    const SecureStoreAnswer answer = co_await writing;
    reply(answer.status == SecureStoreStatus::done ? MethodCallResult::success()
                                                   : vaultFailure(QStringLiteral("write"), answer));
}

QCoro::Task<> answerVaultDelete(SecureStore* store, Reply reply)
{
    QCoro::Task<SecureStoreAnswer> removing = store->remove(SecureItems::kRefreshToken);
    const SecureStoreAnswer answer = co_await removing;
    // Deleting what isn't there counts as success, so a repeated delete gives the same reply as
    // the first.
    const bool gone = answer.status == SecureStoreStatus::done || answer.status == SecureStoreStatus::noItem;
    reply(gone ? MethodCallResult::success() : vaultFailure(QStringLiteral("delete"), answer));
}

}  // namespace

TokenVaultKeychain::TokenVaultKeychain(SecureStore& store)
    : _store(store)
{
}

TokenVaultKeychain::~TokenVaultKeychain()
{
    // Null when registerOn() never ran. Otherwise the handler has to go now, since it captured
    // `this`.
    if (_messenger)
        _messenger->setMethodCallHandler(QString::fromLatin1(ChannelNames::kTokenVault), {});
}

void TokenVaultKeychain::registerOn(MethodChannelMessenger& messenger)
{
    _messenger = &messenger;
    messenger.setMethodCallHandler(QString::fromLatin1(ChannelNames::kTokenVault),
                                   [this](const QString& method, const QVariant& arguments, Reply reply) {
                                       handle(method, arguments, std::move(reply));
                                   });
}

// Each path uses `reply` exactly once, either calling it here or moving it into a coroutine, so no
// call is left unanswered or answered twice.
void TokenVaultKeychain::handle(const QString& method, const QVariant& arguments, Reply reply)
{
    // Each answer frees itself once it has replied: dropping its handle detaches it.
    if (method == QLatin1String("read")) {
        (void)answerVaultRead(&_store, std::move(reply));
    } else if (method == QLatin1String("write")) {
        const std::optional<QString> token = writtenToken(arguments);
        // Refused before the store is touched, so a malformed write leaves the stored token as it
        // was.
        if (!token) {
            reply(MethodCallResult::error(kVaultError, QStringLiteral("write needs a token")));
            return;
        }
        (void)answerVaultWrite(&_store, token->toUtf8(), std::move(reply));
    } else if (method == QLatin1String("delete")) {
        (void)answerVaultDelete(&_store, std::move(reply));
    } else {
        reply(MethodCallResult::notImplemented());
    }
}
