/*
 * Reads a typed host address into host, port and address family, or into one sentence telling the
 * user what to correct. Parsing narrows the text to its authority, splits host from port by
 * brackets and colons, then checks the port and finally the host. The first problem found decides
 * the sentence, so the order of the checks is part of the behaviour. Two further helpers judge by
 * the text alone, with no lookup or connection, whether guests could reach an address.
 */
#include "services/host_address.h"

#include "services/host_address_result.h"
#include "utils/address_text.h"

#include <QRegularExpression>
#include <QStringList>

#include <arpa/inet.h>

#include <array>
#include <optional>
#include <variant>

namespace {

// The range sentence spells this limit out as text, so the two must change together.
constexpr int kMaxPort = 65535;

// The one-line sentences of the grammar; those with parameters quote what
// was typed, every inner double quote belongs to the sentence.
QString quoted(const QString& text)
{
    return u'"' + text + u'"';
}

QString sentenceEmpty()
{
    return QStringLiteral("Enter the host's address, like 192.168.1.5:6789.");
}

QString sentenceNoAddress()
{
    return QStringLiteral("That has no address in it. Enter the host's address, like 192.168.1.5:6789.");
}

QString hostAddressSpace(const QString& text)
{
    return quoted(text) + QStringLiteral(" has a space in it. Remove the space.");
}

QString sentenceMissingBracket()
{
    return QStringLiteral("The address is missing a closing \"]\".");
}

QString hostAddressAfterBracket(const QString& text)
{
    return QStringLiteral("Remove ") + quoted(text) + QStringLiteral(" after the \"]\".");
}

QString hostAddressTooManyColons(const QString& text)
{
    return quoted(text) + QStringLiteral(" has too many \":\" in it. Use an address like 192.168.1.5:6789.");
}

QString sentenceEmptyHost()
{
    return QStringLiteral("The address needs something before the \":\". Use one like 192.168.1.5:6789.");
}

// Quotes the host with its colon, as typed: for "myhost:" the sentence names "myhost:".
QString hostAddressPortMissing(const QString& host, const QString& port)
{
    return QStringLiteral("The port after ") + quoted(host + u':') + QStringLiteral(" is missing. Use ") + port
        + u'.';
}

QString hostAddressPortNotNumber(const QString& text, const QString& port)
{
    return quoted(text) + QStringLiteral(" isn't a port number. Use ") + port + u'.';
}

QString hostAddressPortRange(const QString& port)
{
    return QStringLiteral("Port ") + port + QStringLiteral(" isn't valid. Use a number from 1 to 65535.");
}

QString hostAddressInvalid(const QString& text)
{
    return quoted(text) + QStringLiteral(" isn't a valid address. Use one like 192.168.1.5:6789.");
}

QString hostAddressNotFourNumbers(const QString& text)
{
    return quoted(text)
        + QStringLiteral(" isn't a valid address. It should be four numbers from 0 to 255 separated by dots.");
}

QString hostAddressOctetRange(const QString& text)
{
    return quoted(text) + QStringLiteral(" isn't a valid address. Each of the four numbers must be from 0 to 255.");
}

QString hostAddressBadCharacter(const QString& character, const QString& text)
{
    return quoted(character) + QStringLiteral(" doesn't belong in an address. Check ") + quoted(text)
        + QStringLiteral(" for a typo.");
}

QString hostAddressMisplacedDot(const QString& text)
{
    return quoted(text) + QStringLiteral(" has a misplaced \".\". Check it for a typo.");
}

// Accepts ASCII digits only, unlike QChar::isDigit(). Empty text passes, so the caller tests for
// that itself.
bool isAllDigits(const QString& text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Strict dotted form: four parts of one to three digits, each at most 255. Leading zeros are read
// as decimal, so "010" is 10 and not octal.
std::optional<std::array<int, 4>> parseIpv4Octets(const QString& text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    std::array<int, 4> octets{};
    for (int i = 0; i < 4; ++i) {
        const QString& part = parts[i];
        // The split keeps empty parts, so "1..2.3" does have four parts and is refused here. The
        // length limit also keeps toInt() from overflowing.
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
    // Latin-1 conversion below can only represent part of Unicode, so text beyond ASCII is refused
    // before it.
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

// Returns the sentence that refuses the host, so none means the host is accepted.
std::optional<QString> validateHostOrIpv4(const QString& host)
{
    static const QRegularExpression digitsAndDots(QStringLiteral("^[0-9.]+$"));
    // Text made only of digits and dots is judged as IPv4 and never as a name, so "1234" is
    // refused.
    if (digitsAndDots.match(host).hasMatch()) {
        if (parseIpv4Octets(host))
            return std::nullopt;
        const QStringList parts = host.split(u'.');
        if (parts.size() != 4)
            return hostAddressNotFourNumbers(host);
        // Picks the sentence for four parts that failed. An empty part, one too big for an int or
        // one above 255 is a range problem. What remains has a part that is too long, like
        // "0001.2.3.4", where the value 1 is in range but four digits are not allowed.
        for (const QString& part : parts) {
            bool isInteger = false;
            const int value = part.toInt(&isInteger);
            if (part.isEmpty() || !isInteger || value > 255)
                return hostAddressOctetRange(host);
        }
        return hostAddressNotFourNumbers(host);
    }
    for (qsizetype i = 0; i < host.size(); ++i) {
        if (isHostNameCharacter(host[i]))
            continue;
        // A character stored as a surrogate pair is quoted whole, so the sentence does not show
        // half of it.
        const bool pair = host[i].isHighSurrogate() && i + 1 < host.size() && host[i + 1].isLowSurrogate();
        return hostAddressBadCharacter(host.mid(i, pair ? 2 : 1), host);
    }
    // Reached by names only, since digits and dots were settled above. A trailing dot is refused
    // as well.
    if (host.startsWith(u'.') || host.endsWith(u'.') || host.contains(QStringLiteral("..")))
        return hostAddressMisplacedDot(host);
    return std::nullopt;
}

// The port of the given text, or the sentence that refuses it. Any integer
// outside 1..65535, however long, is out of range rather than "no number".
std::variant<int, QString> readPort(const QString& portText)
{
    const QString defaultPort = QString::number(HostAddress::kDefaultPort);
    // The leading zeros are dropped but one digit must remain for the second group: "0080" gives
    // "80" and "000" gives "0". A plus sign is allowed, so "+80" is port 80.
    static const QRegularExpression integer(QStringLiteral("^([+-]?)0*([0-9]+)$"));
    const QRegularExpressionMatch match = integer.match(portText);
    if (!match.hasMatch())
        return hostAddressPortNotNumber(portText, defaultPort);
    const QString digits = match.captured(2);
    // "-0" counts as plain 0, which the range check then refuses.
    const bool negative = match.captured(1) == QStringLiteral("-") && digits != QStringLiteral("0");
    const QString decimal = negative ? u'-' + digits : digits;
    // Five digits at most reach toInt(), so it cannot overflow; a longer number is above 65535
    // anyway, as its leading zeros are gone.
    if (negative || digits.size() > 5)
        return hostAddressPortRange(decimal);
    const int port = digits.toInt();
    if (port < 1 || port > kMaxPort)
        return hostAddressPortRange(decimal);
    return port;
}

}  // namespace

// IPv6 hosts are put in brackets because their own colons would otherwise run into the port:
// "[::1]:80".
QString HostAddress::normalized() const
{
    const QString portText = QString::number(port);
    return isIpv6 ? u'[' + host + QStringLiteral("]:") + portText : host + u':' + portText;
}

HostAddressResult parseHostAddress(const QString& input)
{
    QString text = input.trimmed();
    if (text.isEmpty())
        return HostAddressResult::failure(sentenceEmpty());

    text = AddressText::authorityOf(text);
    // Text that was not blank can still have no authority, which gets a different sentence from
    // empty input.
    if (text.isEmpty())
        return HostAddressResult::failure(sentenceNoAddress());

    // The outer spaces are already trimmed, so this looks for whitespace left inside. as_const
    // keeps the loop from detaching the string.
    for (const QChar c : std::as_const(text)) {
        if (c.isSpace())
            return HostAddressResult::failure(hostAddressSpace(text));
    }

    QString host;
    // None means no port was typed and the default applies; an empty text means a colon with
    // nothing after it, which is an error.
    std::optional<QString> portText;
    bool meantAsIpv6 = false;
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close < 0)
            return HostAddressResult::failure(sentenceMissingBracket());
        // For "[::1]:80" the bracket closes at 4, so the host is the 3 characters "::1" and the
        // rest is ":80". "[]" leaves an empty host, which is refused below.
        host = text.mid(1, close - 1);
        const QString rest = text.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(u':'))
                return HostAddressResult::failure(hostAddressAfterBracket(rest));
            portText = rest.mid(1);
        }
        meantAsIpv6 = true;
    } else {
        const qsizetype colons = text.count(u':');
        if (colons == 0) {
            host = text;
        } else if (colons == 1) {
            const qsizetype colon = text.indexOf(u':');
            host = text.left(colon);
            // Several colons without brackets are accepted only if the whole text is an IPv6
            // address, and then there is no port: "::1:80" is an address with the default port.
            portText = text.mid(colon + 1);
        } else if (isIpv6Literal(text)) {
            host = text;
            meantAsIpv6 = true;
        } else {
            return HostAddressResult::failure(hostAddressTooManyColons(text));
        }
    }

    if (host.isEmpty())
        return HostAddressResult::failure(sentenceEmptyHost());

    int port = HostAddress::kDefaultPort;
    if (portText) {
        if (portText->isEmpty())
            return HostAddressResult::failure(
                hostAddressPortMissing(host, QString::number(HostAddress::kDefaultPort)));
        // The port is checked before the host, so when both are wrong the user hears about the
        // port first.
        const std::variant<int, QString> read = readPort(*portText);
        if (const auto* error = std::get_if<QString>(&read))
            return HostAddressResult::failure(*error);
        port = std::get<int>(read);
    }

    if (meantAsIpv6) {
        // Brackets promise IPv6, so a name or an IPv4 address inside them is refused.
        if (!isIpv6Literal(host))
            return HostAddressResult::failure(hostAddressInvalid(host));
        return HostAddressResult::success(HostAddress{host.toLower(), port, true});
    }
    if (const std::optional<QString> error = validateHostOrIpv4(host))
        return HostAddressResult::failure(*error);
    return HostAddressResult::success(HostAddress{host.toLower(), port, false});
}

// False for text that is not a dotted IPv4 address, which includes names and IPv6. The ranges
// below are the ones ruled out; private ranges such as 10.x pass.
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
    // Only the all-zero address is ruled out here, not everything that starts with 0.
    if (a == 0 && b == 0 && c == 0 && d == 0)
        return false;
    if (a >= 224)
        return false;  // multicast, reserved and broadcast
    // The block runs from 100.64 to 100.127, so 100.63 and 100.128 pass.
    if (a == 100 && b >= 64 && b <= 127)
        return false;  // carrier-grade NAT
    return true;
}

// True only when the text itself shows that guests cannot get there. Other names and IPv6 text
// give false, which means "not ruled out" and not "reachable".
bool isObviouslyUnreachableHost(const QString& host)
{
    const QString text = host.trimmed().toLower();
    if (text.isEmpty() || text == QStringLiteral("localhost") || text.endsWith(QStringLiteral(".localhost")))
        return true;
    // The text must parse as IPv4 first; otherwise every name would count as unreachable, since
    // isGuestReachableIpv4 is false for those too.
    return parseIpv4Octets(text) && !isGuestReachableIpv4(text);
}
