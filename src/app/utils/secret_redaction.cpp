/*
 * Masks secret values in JSON trees and in text. Text first gets a cheap search for key names; if
 * one occurs, it is parsed and masked as a tree, or handled by a regular expression when it nests
 * too deeply or does not parse. Both routes draw on the same key list, so a key added there takes
 * effect in each.
 */
#include "utils/secret_redaction.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <vector>
#include <cctype>
#include <nlohmann/json.hpp>

namespace {

constexpr std::array<std::string_view, 12> kSecretKeys = {
    "refresh_token", "access_token", "token",         "secret",     "join_secret", "pairing_secret",
    "password",      "media_token",  "id_token",      "code_verifier", "host_proof", "pairing_hmac",
};

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A substring search that may answer yes too often: "tokens" contains "token". That costs only a
// closer look, since the later steps match whole keys.
bool mentionsSecretKey(const QString& text)
{
    return std::any_of(kSecretKeys.begin(), kSecretKeys.end(), [&](std::string_view key) {
        return text.contains(QLatin1String(key.data(), qsizetype(key.size())), Qt::CaseInsensitive);
    });
}

QString maskLooseText(const QString& text)
{
    // Built from the key list on first use and kept for later calls.
    static const QRegularExpression secretMember = [] {
        QStringList keys;
        for (const std::string_view key : kSecretKeys)
            keys.append(QString::fromLatin1(key.data(), qsizetype(key.size())));
        // Group 1 is the quoted key with its colon and is kept. The value is either a quoted
        // string, whose escaped quotes do not end it and which may stop at the end of the text, or
        // a bare run up to a comma, closing bracket or space. So a cut-off "token":"abc still
        // becomes "token":"[redacted]".
        return QRegularExpression(
            QStringLiteral(R"re(("(?:%1)"\s*:\s*)("(?:[^"\\]|\\.)*(?:"|\\?$)|[^,}\]\s]+))re").arg(keys.join(u'|')),
            QRegularExpression::CaseInsensitiveOption);
    }();
    QString masked = text;
    // The mask brings its own quotes, so a bare value such as 42 also turns into a string.
    masked.replace(secretMember, QStringLiteral("\\1\"%1\"").arg(QLatin1String(SecretRedaction::kMask.data())));
    return masked;
}

// Whether brackets outside strings nest deeper than `limit`.
bool nestsDeeperThan(const QString& text, int limit)
{
    // Works on the raw characters, so the depth is known before any parsing.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const QChar c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and expose its brackets to the count.
            if (escaped)
                escaped = false;
            else if (c == u'\\')
                escaped = true;
            else if (c == u'"')
                inString = false;
        } else if (c == u'"') {
            inString = true;
        } else if (c == u'[' || c == u'{') {
            // With a limit of 64, the 65th open bracket settles the answer and the rest is not
            // read.
            if (++depth > limit)
                return true;
        } else if (c == u']' || c == u'}') {
            --depth;
        }
    }
    return false;
}

}  // namespace

bool SecretRedaction::isSecretKey(std::string_view key)
{
    return std::any_of(kSecretKeys.begin(), kSecretKeys.end(),
                       [&](std::string_view secret) { return equalsIgnoringCase(key, secret); });
}

bool SecretRedaction::redact(OrderedJson& value)
{
    // Walked with a stack of its own: a value from outside may nest deeper than the call stack reaches.
    bool masked = false;
    // The pointers stay valid because the walk replaces values in place and neither adds nor
    // removes members.
    std::vector<OrderedJson*> pending{&value};
    while (!pending.empty()) {
        OrderedJson* next = pending.back();
        pending.pop_back();
        if (next->is_object()) {
            for (auto& [key, member] : next->items()) {
                if (isSecretKey(key)) {
                    // Whatever stood under a secret key is replaced whole, even an object or
                    // array, and is not walked further.
                    member = std::string(kMask);
                    masked = true;
                } else if (member.is_structured()) {
                    pending.push_back(&member);
                }
            }
        } else if (next->is_array()) {
            for (OrderedJson& element : *next) {
                if (element.is_structured())
                    pending.push_back(&element);
            }
        }
    }
    return masked;
}

QString SecretRedaction::redactText(const QString& text)
{
    if (!mentionsSecretKey(text))
        return text;
    // Deeply nested text is masked as loose text: it is never built into a tree.
    if (nestsDeeperThan(text, kMaxParsedDepth))
        return maskLooseText(text);
    // The last argument turns exceptions off; text that fails to parse comes back as a discarded
    // value instead.
    OrderedJson parsed = OrderedJson::parse(text.toStdString(), nullptr, false);
    if (parsed.is_discarded())
        return maskLooseText(text);
    // Only a tree that was changed is written out again; otherwise the original text keeps its
    // spacing.
    return redact(parsed) ? JsonWriter::compactText(parsed) : text;
}
