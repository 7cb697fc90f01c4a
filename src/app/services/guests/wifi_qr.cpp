/*
 * Composes the text of a Wi-Fi QR code from a network's name, password and security type, escaping
 * the characters that have a meaning in that format.
 */
#include "services/guests/wifi_qr.h"

#include "utils/argument_error.h"

namespace {

QString authText(WifiAuthType auth)
{
    switch (auth) {
    case WifiAuthType::wpa:
        return QStringLiteral("WPA");
    case WifiAuthType::wep:
        return QStringLiteral("WEP");
    case WifiAuthType::nopass:
        return QStringLiteral("nopass");
    }
    return {};
}

// Keeps a name or password from ending its field early: `a;b` becomes `a\;b`. The backslash is
// escaped too, so a reader can tell a typed one from an added one.
QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Surrogate halves are never one of the escaped characters, so a code point stays whole.
        if (c == u'\\' || c == u';' || c == u',' || c == u':' || c == u'"')
            out.append(u'\\');
        out.append(c);
    }
    return out;
}

}  // namespace

QString encodeWifiQrPayload(WifiAuthType auth, const QString& password, const QString& ssid)
{
    // Only a truly empty name is refused; one made of spaces is encoded as given.
    if (ssid.isEmpty())
        throw ArgumentError(QStringLiteral("ssid"), ssid, QStringLiteral("SSID is required — cannot encode a WiFi-QR with empty SSID."));
    // An open network keeps an empty P field: the name Cafe gives "WIFI:T:nopass;S:Cafe;P:;;".
    return QStringLiteral("WIFI:T:") + authText(auth) + QStringLiteral(";S:") + escaped(ssid) + QStringLiteral(";P:")
           + (auth == WifiAuthType::nopass ? QString() : escaped(password)) + QStringLiteral(";;");
}
