#include "utils/secret_redaction.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cctype>
#include <nlohmann/json.hpp>

namespace {

constexpr std::array<std::string_view, 10> kSecretKeys = {
    "refresh_token", "access_token",   "token",    "secret",      "join_secret",
    "pairing_secret", "password",      "media_token", "id_token", "code_verifier",
};

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool mentionsSecretKey(const QString& text)
{
    return std::any_of(kSecretKeys.begin(), kSecretKeys.end(), [&](std::string_view key) {
        return text.contains(QLatin1String(key.data(), qsizetype(key.size())), Qt::CaseInsensitive);
    });
}

QString maskLooseText(const QString& text)
{
    static const QRegularExpression secretMember = [] {
        QStringList keys;
        for (const std::string_view key : kSecretKeys)
            keys.append(QString::fromLatin1(key.data(), qsizetype(key.size())));
        return QRegularExpression(
            QStringLiteral(R"re(("(?:%1)"\s*:\s*)("(?:[^"\\]|\\.)*(?:"|\\?$)|[^,}\]\s]+))re").arg(keys.join(u'|')),
            QRegularExpression::CaseInsensitiveOption);
    }();
    QString masked = text;
    masked.replace(secretMember, QStringLiteral("\\1\"%1\"").arg(QLatin1String(SecretRedaction::kMask.data())));
    return masked;
}

}  // namespace

bool SecretRedaction::isSecretKey(std::string_view key)
{
    return std::any_of(kSecretKeys.begin(), kSecretKeys.end(),
                       [&](std::string_view secret) { return equalsIgnoringCase(key, secret); });
}

bool SecretRedaction::redact(OrderedJson& value)
{
    bool masked = false;
    if (value.is_object()) {
        for (auto& [key, member] : value.items()) {
            if (isSecretKey(key)) {
                member = std::string(kMask);
                masked = true;
            } else {
                masked |= redact(member);
            }
        }
    } else if (value.is_array()) {
        for (OrderedJson& element : value)
            masked |= redact(element);
    }
    return masked;
}

QString SecretRedaction::redactText(const QString& text)
{
    if (!mentionsSecretKey(text))
        return text;
    OrderedJson parsed = OrderedJson::parse(text.toStdString(), nullptr, false);
    if (parsed.is_discarded())
        return maskLooseText(text);
    return redact(parsed) ? JsonWriter::compactText(parsed) : text;
}
