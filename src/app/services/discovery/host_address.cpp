/*
 * Turns address text into a validated host and port, or into one sentence for the user.
 * parseHostAddress reduces the text to its authority, splits host from port and checks the port
 * before the host, so input with both wrong reports the port. The octet parser serves two ends: it
 * validates dotted addresses, and it feeds the reachability checks, which judge a host without
 * going through parseHostAddress.
 */
#include "services/discovery/host_address.h"

#include "generated/product_copy.h"
#include "services/discovery/host_address_result.h"
#include "utils/address_text.h"

#include <QRegularExpression>
#include <QStringList>

#include <arpa/inet.h>

#include <array>
#include <optional>
#include <variant>

namespace {

constexpr int kMaxPort = 65535;

// The sentences without parameters; those with parameters come from ProductCopy.
const QString kSentenceEmpty = QStringLiteral("Enter the host's address, like 192.168.1.5:6789.");
const QString kSentenceNoAddress =
    QStringLiteral("That has no address in it. Enter the host's address, like 192.168.1.5:6789.");
const QString kSentenceMissingBracket = QStringLiteral("The address is missing a closing \"]\".");
const QString kSentenceEmptyHost =
    QStringLiteral("The address needs something before the \":\". Use one like 192.168.1.5:6789.");

// Accepts ASCII digits only, where QChar::isDigit would also take digits of other scripts. An
// empty text passes, so callers test for that themselves.
bool isAllDigits(const QString& text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

std::optional<std::array<int, 4>> parseIpv4Octets(const QString& text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    std::array<int, 4> octets{};
    for (int i = 0; i < 4; ++i) {
        const QString& part = parts[i];
        if (part.isEmpty() || part.size() > 3 || !isAllDigits(part))
            return std::nullopt;
        octets[std::size_t(i)] = part.toInt();
        if (octets[std::size_t(i)] > 255)
            return std::nullopt;
    }
    return octets;
}

// The system's own reader of RFC 4291 text (with "::" and a dotted IPv4
// tail); it refuses zone suffixes such as "%eth0".
bool isIpv6Literal(const QString& text)
{
    if (!text.contains(u':'))
        return false;
    // Refused before toLatin1, which cannot represent characters beyond Latin-1.
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return false;
    }
    const QByteArray ascii = text.toLatin1();
    in6_addr parsed{};
    return inet_pton(AF_INET6, ascii.constData(), &parsed) == 1;
}

bool isHostNameCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.'
        || c == u'-' || c == u'_';
}

// Returns the sentence that refuses the host; nullopt means the host is acceptable.
std::optional<QString> validateHostOrIpv4(const QString& host)
{
    static const QRegularExpression digitsAndDots(QStringLiteral("^[0-9.]+$"));
    // Text made only of digits and dots must be a full IPv4 address and is never taken as a name,
    // so "1.2.3" is refused.
    if (digitsAndDots.match(host).hasMatch()) {
        if (parseIpv4Octets(host))
            return std::nullopt;
        const QStringList parts = host.split(u'.');
        if (parts.size() != 4)
            return ProductCopy::hostAddressNotFourNumbers(host);
        for (const QString& part : parts) {
            bool isInteger = false;
            const int value = part.toInt(&isInteger);
            if (part.isEmpty() || !isInteger || value > 255)
                return ProductCopy::hostAddressOctetRange(host);
        }
        return ProductCopy::hostAddressNotFourNumbers(host);
    }
    for (qsizetype i = 0; i < host.size(); ++i) {
        if (isHostNameCharacter(host[i]))
            continue;
        // A character outside the basic plane takes two UTF-16 units, and quoting just one of them
        // would show a broken character.
        const bool pair = host[i].isHighSurrogate() && i + 1 < host.size() && host[i + 1].isLowSurrogate();
        return ProductCopy::hostAddressBadCharacter(host.mid(i, pair ? 2 : 1), host);
    }
    if (host.startsWith(u'.') || host.endsWith(u'.') || host.contains(QStringLiteral("..")))
        return ProductCopy::hostAddressMisplacedDot(host);
    return std::nullopt;
}

// The port of the given text, or the sentence that refuses it. Any integer
// outside 1..65535, however long, is out of range rather than "no number".
std::variant<int, QString> readPort(const QString& portText)
{
    const QString defaultPort = QString::number(HostAddress::kDefaultPort);
    // The greedy zeros still leave one digit for the second group: "007" captures "7" and "000"
    // captures "0". The length test below therefore counts significant digits.
    static const QRegularExpression integer(QStringLiteral("^([+-]?)0*([0-9]+)$"));
    const QRegularExpressionMatch match = integer.match(portText);
    if (!match.hasMatch())
        return ProductCopy::hostAddressPortNotNumber(portText, defaultPort);
    const QString digits = match.captured(2);
    const bool negative = match.captured(1) == QStringLiteral("-") && digits != QStringLiteral("0");
    const QString decimal = negative ? u'-' + digits : digits;
    // At most five digits get past this, so toInt cannot overflow; 99999 is then caught by the
    // range test.
    if (negative || digits.size() > 5)
        return ProductCopy::hostAddressPortRange(decimal);
    const int port = digits.toInt();
    if (port < 1 || port > kMaxPort)
        return ProductCopy::hostAddressPortRange(decimal);
    return port;
}

}  // namespace

QString HostAddress::normalized() const
{
    const QString portText = QString::number(port);
    return isIpv6 ? u'[' + host + QStringLiteral("]:") + portText : host + u':' + portText;
}

HostAddressResult parseHostAddress(const QString& input)
{
    QString text = input.trimmed();
    if (text.isEmpty())
        return HostAddressResult::failure(kSentenceEmpty);

    // Input that was not blank can still have no authority, hence a different sentence from the
    // one above.
    text = AddressText::authorityOf(text);
    if (text.isEmpty())
        return HostAddressResult::failure(kSentenceNoAddress);

    for (const QChar c : std::as_const(text)) {
        if (c.isSpace())
            return HostAddressResult::failure(ProductCopy::hostAddressSpace(text));
    }

    QString host;
    std::optional<QString> portText;
    // Brackets commit the host to being an IPv6 literal: "[example]" fails the literal check and
    // is not tried as a name.
    bool meantAsIpv6 = false;
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close < 0)
            return HostAddressResult::failure(kSentenceMissingBracket);
        host = text.mid(1, close - 1);
        const QString rest = text.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(u':'))
                return HostAddressResult::failure(ProductCopy::hostAddressAfterBracket(rest));
            portText = rest.mid(1);
        }
        meantAsIpv6 = true;
    } else {
        // Without brackets the number of colons decides. None means a bare host and one splits off
        // the port. With more, the whole text must be an IPv6 literal and the default port
        // applies: "::1:6789" is all address, and only "[::1]:6789" sets a port.
        const qsizetype colons = text.count(u':');
        if (colons == 0) {
            host = text;
        } else if (colons == 1) {
            const qsizetype colon = text.indexOf(u':');
            host = text.left(colon);
            portText = text.mid(colon + 1);
        } else if (isIpv6Literal(text)) {
            host = text;
            meantAsIpv6 = true;
        } else {
            return HostAddressResult::failure(ProductCopy::hostAddressTooManyColons(text));
        }
    }

    if (host.isEmpty())
        return HostAddressResult::failure(kSentenceEmptyHost);

    int port = HostAddress::kDefaultPort;
    if (portText) {
        // A colon with nothing after it is refused; the default port is only for text without a
        // port part.
        if (portText->isEmpty())
            return HostAddressResult::failure(
                ProductCopy::hostAddressPortMissing(host, QString::number(HostAddress::kDefaultPort)));
        const std::variant<int, QString> read = readPort(*portText);
        if (const auto* error = std::get_if<QString>(&read))
            return HostAddressResult::failure(*error);
        port = std::get<int>(read);
    }

    if (meantAsIpv6) {
        if (!isIpv6Literal(host))
            return HostAddressResult::failure(ProductCopy::hostAddressInvalid(host));
        return HostAddressResult::success(HostAddress{host.toLower(), port, true});
    }
    if (const std::optional<QString> error = validateHostOrIpv4(host))
        return HostAddressResult::failure(*error);
    return HostAddressResult::success(HostAddress{host.toLower(), port, false});
}

// Text that is not a dotted IPv4 address also gives false, so a false result does not by itself
// mark an address as unreachable.
bool isGuestReachableIpv4(const QString& text)
{
    const std::optional<std::array<int, 4>> octets = parseIpv4Octets(text);
    if (!octets)
        return false;
    const auto [a, b, c, d] = *octets;
    if (a == 127)
        return false;  // loopback
    if (a == 169 && b == 254)
        return false;  // link-local
    if (a == 0 && b == 0 && c == 0 && d == 0)
        return false;
    if (a >= 224)
        return false;  // multicast, reserved and broadcast
    if (a == 100 && b >= 64 && b <= 127)
        return false;  // carrier-grade NAT
    return true;
}

bool isObviouslyUnreachableHost(const QString& host)
{
    const QString text = host.trimmed().toLower();
    if (text.isEmpty() || text == QStringLiteral("localhost") || text.endsWith(QStringLiteral(".localhost")))
        return true;
    return parseIpv4Octets(text) && !isGuestReachableIpv4(text);
}
