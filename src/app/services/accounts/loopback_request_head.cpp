/*
 * Turns the first line of an HTTP request into a method, a path and decoded query parameters, or
 * into nothing when the line breaks a rule. parse cuts the line at its spaces, checks each piece
 * and only then converts bytes to text; the lookup methods work on the list it filled. Header
 * lines after the first are ignored.
 */
#include "services/accounts/loopback_request_head.h"

#include <QUrlQuery>

#include <algorithm>

namespace {

bool isTokenByte(char c)
{
    return c >= 'A' && c <= 'Z';
}

// Visible ASCII only: no space, control byte or byte above 0x7e.
bool isTargetByte(char c)
{
    return c > 0x20 && c < 0x7f;
}

}  // namespace

std::optional<LoopbackRequestHead> LoopbackRequestHead::parse(QByteArrayView head)
{
    const qsizetype lineEnd = head.indexOf(QByteArrayView("\r\n"));
    // A request without header lines has no line break left in `head`, so all of it is the line.
    const QByteArrayView line = lineEnd < 0 ? head : head.first(lineEnd);
    const qsizetype firstSpace = line.indexOf(' ');
    if (firstSpace <= 0)
        return std::nullopt;
    const qsizetype secondSpace = line.indexOf(' ', firstSpace + 1);
    if (secondSpace < 0)
        return std::nullopt;
    const QByteArrayView method = line.first(firstSpace);
    // For "GET /?a=1 HTTP/1.1" the spaces are at 3 and 9, so the target starts at 4 and has 9 - 3
    // - 1 = 5 bytes: "/?a=1". A third space would end up in `version` and fail the check there.
    const QByteArrayView target = line.sliced(firstSpace + 1, secondSpace - firstSpace - 1);
    const QByteArrayView version = line.sliced(secondSpace + 1);
    if (!std::all_of(method.begin(), method.end(), isTokenByte) || target.isEmpty() || target.front() != '/'
        || !std::all_of(target.begin(), target.end(), isTargetByte)
        || (version != QByteArrayView("HTTP/1.1") && version != QByteArrayView("HTTP/1.0"))) {
        return std::nullopt;
    }

    LoopbackRequestHead parsed;
    parsed.method = method.toByteArray();
    const qsizetype queryStart = target.indexOf('?');
    const QByteArrayView pathPart = queryStart < 0 ? target : target.first(queryStart);
    // The path stays percent-encoded; only the parameters are decoded.
    parsed.path = QString::fromLatin1(pathPart.toByteArray());
    if (queryStart >= 0) {
        QByteArrayView query = target.sliced(queryStart + 1);
        if (const qsizetype fragment = query.indexOf('#'); fragment >= 0)
            query = query.first(fragment);
        const QUrlQuery items(QString::fromLatin1(query.toByteArray()));
        // QUrlQuery leaves a "+" as it is and does not turn it into a space.
        for (const auto& [name, value] : items.queryItems(QUrl::FullyDecoded))
            parsed.parameters.append({name, value});
    }
    return parsed;
}

std::optional<QString> LoopbackRequestHead::parameter(const QString& name) const
{
    for (const auto& [key, value] : parameters) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

QStringList LoopbackRequestHead::parameterNames() const
{
    QStringList names;
    for (const auto& item : parameters) {
        if (!names.contains(item.first))
            names.append(item.first);
    }
    names.sort();
    return names;
}
