/*
 * Builds the link a host shares and reads such links back into a secret and an install id.
 * Building percent-encodes both values into the fragment; parsing checks scheme, host and path in
 * turn before it looks at parameters. Both directions share the host list and the path, so a
 * change to either affects which existing links are still accepted. Parameters may arrive in the
 * fragment or the query, and the fragment wins key by key.
 */
#include "services/guests/join_link.h"

#include "constants/build_settings.h"
#include "utils/argument_error.h"

#include <QStringDecoder>
#include <QUrl>

namespace {

// Compared with a path that has been lower-cased and stripped of trailing slashes, so it must
// itself be lower case and end without one.
const QString kJoinPath = QStringLiteral("/join");
// Characters a join link writes as they are, besides ASCII letters, digits and "-_.~".
const QByteArray kUnescaped = QByteArrayLiteral("!*'()");

int hexValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

// Percent-decodes `text` strictly: a "%" not followed by two hex digits, or
// bytes that are not UTF-8, give none. (QUrl would quietly keep "%ZZ".)
std::optional<QString> percentDecoded(const QString& text, bool plusIsSpace)
{
    // Escapes stand for bytes, not characters, so decoding works on UTF-8 and turns the bytes back
    // into text only at the end. A character written as several escapes is joined that way.
    const QByteArray raw = text.toUtf8();
    QByteArray bytes;
    bytes.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw.at(i);
        if (c == '+' && plusIsSpace) {
            bytes.append(' ');
        } else if (c == '%') {
            // Both digits must lie inside the text: "%4" has size 2 and 0 + 2 >= 2, so it is
            // refused, while "%41" passes and gives 4 * 16 + 1 = 65, the letter A.
            if (i + 2 >= raw.size())
                return std::nullopt;
            const int high = hexValue(raw.at(i + 1));
            const int low = hexValue(raw.at(i + 2));
            if (high < 0 || low < 0)
                return std::nullopt;
            bytes.append(char(high * 16 + low));
            // Skips the two digits; the loop's own step moves past the "%".
            i += 2;
        } else {
            bytes.append(c);
        }
    }
    // Stateless makes a sequence cut off at the end an error, where the decoder would otherwise
    // keep it for a next call. Decoding happens on conversion to QString, so hasError() must be
    // asked after that.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

// The fragment's value of `key` when the fragment has that key, else the query's; trimmed.
QString pick(const QMap<QString, QString>& fragment, const QMap<QString, QString>& query, const QString& key)
{
    // A key that is present but blank in the fragment still hides the query's value: "?s=abc#s="
    // gives an empty secret.
    if (const auto found = fragment.constFind(key); found != fragment.constEnd())
        return found->trimmed();
    return query.value(key).trimmed();
}

}  // namespace

const QStringList& joinLinkHosts()
{
    // Split and normalised once, on the first call. The setting's order is kept because the first
    // host is used for building links.
    static const QStringList hosts = [] {
        QStringList list;
        for (const QString& host : QString::fromLatin1(BuildSettings::kJoinLinkHosts).split(u';', Qt::SkipEmptyParts))
            list.append(host.trimmed().toLower());
        return list;
    }();
    return hosts;
}

QString buildJoinPayload(const QString& hostInstallId, const QString& joinSecret)
{
    const QString secret = joinSecret.trimmed();
    const QString installId = hostInstallId.trimmed();
    if (secret.isEmpty())
        throw ArgumentError(QStringLiteral("joinSecret"), QString(), QStringLiteral("join secret is required to build a join payload"));
    if (installId.isEmpty())
        throw ArgumentError(QStringLiteral("hostInstallId"), hostInstallId,
                            QStringLiteral("host install id is required to build a join payload"));
    // Encoding keeps a value from breaking the link's structure: a secret "a b&c" is written
    // "a%20b%26c", so its "&" cannot start a new parameter. Browsers do not send the part after
    // "#" to the site.
    return QStringLiteral("https://") + joinLinkHosts().value(0) + kJoinPath + QStringLiteral("#s=")
           + QString::fromLatin1(secret.toUtf8().toPercentEncoding(kUnescaped)) + QStringLiteral("&h=")
           + QString::fromLatin1(installId.toUtf8().toPercentEncoding(kUnescaped));
}

QMap<QString, QString> splitLinkParams(const QString& raw, bool isQuery)
{
    QMap<QString, QString> params;
    for (const QString& piece : raw.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype equals = piece.indexOf(u'=');
        // Covers both a piece without "=" (-1) and one with an empty key (0). Only the first "="
        // splits, so "a=b=c" has the value "b=c".
        if (equals <= 0)
            continue;
        const std::optional<QString> key = percentDecoded(piece.left(equals), isQuery);
        const std::optional<QString> value = percentDecoded(piece.mid(equals + 1), isQuery);
        // Keys are compared after decoding, so in "s=1&%73=2" the second piece is also "s" and is
        // dropped.
        if (!key || !value || params.contains(*key))
            continue;
        params.insert(*key, *value);
    }
    return params;
}

JoinPayloadResult parseJoinPayload(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return JoinPayloadError::notAUri;
    // The query and fragment are split from the raw text: QUrl rewrites escapes it cannot read.
    const qsizetype hash = trimmed.indexOf(u'#');
    const QString beforeFragment = hash < 0 ? trimmed : trimmed.left(hash);
    const QString rawFragment = hash < 0 ? QString() : trimmed.mid(hash + 1);
    const qsizetype question = beforeFragment.indexOf(u'?');
    const QString rawQuery = question < 0 ? QString() : beforeFragment.mid(question + 1);
    // Only the part before "?" and "#" goes through QUrl, which then has no parameters to rewrite.
    const QUrl url(question < 0 ? beforeFragment : beforeFragment.left(question), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return JoinPayloadError::notAUri;
    if (url.scheme().toLower() != QStringLiteral("https"))
        return JoinPayloadError::wrongScheme;
    if (!joinLinkHosts().contains(url.host().toLower()))
        return JoinPayloadError::wrongHost;
    // Case and trailing slashes do not matter: "/Join//" is read as "/join".
    QString path = url.path().toLower();
    while (path.endsWith(u'/'))
        path.chop(1);
    if (path != kJoinPath)
        return JoinPayloadError::wrongPath;

    // "+" stays a plus in the fragment and becomes a space in the query, so the flag must match
    // the source.
    const QMap<QString, QString> fragment = splitLinkParams(rawFragment, false);
    const QMap<QString, QString> query = splitLinkParams(rawQuery, true);
    if (fragment.isEmpty() && query.isEmpty())
        return JoinPayloadError::noParameters;
    const QString secret = pick(fragment, query, QStringLiteral("s"));
    if (secret.isEmpty())
        return JoinPayloadError::missingSecret;
    const QString installId = pick(fragment, query, QStringLiteral("h"));
    if (installId.isEmpty())
        return JoinPayloadError::missingHostInstallId;
    return JoinPayload{secret, installId};
}

std::optional<QString> asJoinLink(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty() || !parseJoinPayload(trimmed))
        return std::nullopt;
    // Returns the text as given apart from trimming; the link is not rebuilt from its parsed
    // parts.
    return trimmed;
}
