/*
 * Turns a registration's sealed envelope into a stored pairing. The key pair opens the envelope,
 * the opened JSON yields the id and secret, and the credential store saves them with the account
 * before the pairing is answered. Each step ends the chain with its own error, so nothing is
 * stored unless both texts are present and not empty.
 */
#include "services/pairing/adopt_sealed_pairing.h"

#include "services/pairing/pairing_credential_store.h"
#include "services/pairing/pairing_key_pair.h"
#include "utils/json_document.h"

#include <simdjson.h>

namespace {

// The opened object's text field `name`: none when absent, an error when not text.
Expected<std::optional<QString>, PairingSealError> textField(const simdjson::dom::object& content, const char* name)
{
    const auto field = content.at_key(name);
    if (field.error())
        return std::optional<QString>();
    // A JSON null is present but not text, so it ends here as an error and not as absent.
    std::string_view text;
    if (field.get_string().get(text))
        return PairingSealError{QStringLiteral("the opened pairing's \"%1\" is not text").arg(QLatin1String(name))};
    return std::optional<QString>(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

}  // namespace

QCoro::Task<Expected<std::optional<DevicePairing>, PairingSealError>> adoptSealedPairing(
    QString account, const PairingKeyPair& keyPair, std::optional<QByteArray> envelopeJson, PairingCredentialStore& store)
{
    using Result = Expected<std::optional<DevicePairing>, PairingSealError>;
    // No envelope is a success without a pairing, not an error.
    if (!envelopeJson)
        co_return Result(std::nullopt);
    const Expected<QByteArray, PairingSealError> opened = keyPair.open(*envelopeJson);
    if (!opened)
        co_return opened.error();
    const JsonDocument document = JsonDocument::parse(std::string_view(opened.value().constData(), size_t(opened.value().size())));
    // `content` refers into `document`, which must stay alive while fields are read.
    simdjson::dom::object content;
    if (!document.ok() || document.root().get_object().get(content))
        co_return PairingSealError{QStringLiteral("pairing seal did not contain a JSON object")};
    const Expected<std::optional<QString>, PairingSealError> id = textField(content, "pairing_id");
    if (!id)
        co_return id.error();
    const Expected<std::optional<QString>, PairingSealError> secret = textField(content, "pairing_secret");
    if (!secret)
        co_return secret.error();
    // Each optional is tested before it is dereferenced.
    if (!id.value() || id.value()->isEmpty() || !secret.value() || secret.value()->isEmpty())
        co_return PairingSealError{QStringLiteral("the opened pairing carried no id/secret pair")};

    DevicePairing pairing{*id.value(), *secret.value(), account};
    // `store` is used across this wait, so it must outlive the task. The pairing is passed as a
    // copy because the original is moved into the answer below.
    const Expected<void, QString> saved = co_await store.save(pairing);
    if (!saved)
        co_return PairingSealError{QStringLiteral("the pairing could not be stored: ") + saved.error()};
    co_return Result(std::move(pairing));
}
