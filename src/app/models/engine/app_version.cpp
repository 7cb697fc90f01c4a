/*
 * Parses, prints, orders and hashes release versions. Parsing peels the text from the outside in:
 * white space, one leading v, the build after the first plus, then three numbers split at the
 * dots. The first step that fails supplies the error message, and `tryParse` drops that message.
 * Order and hash both leave out the build, so versions that compare equal also hash alike.
 */
#include "models/engine/app_version.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <array>

namespace {

// A signed integer in decimal, or in hexadecimal after "0x", with white space
// around it; none when the text is anything else or does not fit.
std::optional<qint64> signedInteger(const QString& part)
{
    QString text = part.trimmed();
    bool negative = false;
    if (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))) {
        negative = text.startsWith(QLatin1Char('-'));
        text.remove(0, 1);
    }
    int base = 10;
    // The sign is taken off before the prefix, so "-0x1F" reads as -31 while "0x-1F" is refused.
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        text.remove(0, 2);
    }
    // Catches a blank part as well as a bare sign or a bare "0x".
    if (text.isEmpty())
        return std::nullopt;
    const auto isDigitOfBase = [base](QChar c) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            return true;
        return base == 16 && ((u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F'));
    };
    // toLongLong would itself accept a sign, white space or a prefix; this check stops a second
    // one, as in "--5" or "0x0x1F".
    if (!std::all_of(text.cbegin(), text.cend(), isDigitOfBase))
        return std::nullopt;
    bool ok = false;
    const qint64 magnitude = text.toLongLong(&ok, base);
    // Fails on overflow, from 9223372036854775808 up. The magnitude is read without its sign, so
    // negating it below cannot overflow.
    if (!ok)
        return std::nullopt;
    return negative ? -magnitude : magnitude;
}

}  // namespace

AppVersion::AppVersion(qint64 major, qint64 minor, qint64 patch, std::optional<QString> build)
    : _major(major)
    , _minor(minor)
    , _patch(patch)
    , _build(std::move(build))
{
}

Expected<AppVersion, QString> AppVersion::parse(const QString& text)
{
    QString rest = text.trimmed();
    if (rest.isEmpty())
        return QStringLiteral("empty version string");
    // Only one letter is removed: "vv1.2.3" later fails on its major component, "v1".
    if (rest.startsWith(QLatin1Char('v')) || rest.startsWith(QLatin1Char('V')))
        rest.remove(0, 1);

    std::optional<QString> build;
    const qsizetype plus = rest.indexOf(QLatin1Char('+'));
    // The build must be cut off before the split, since it may hold dots or further pluses:
    // "1.2.3+a.b+c" has the build "a.b+c". A plus with nothing after it means no build.
    if (plus >= 0) {
        const QString suffix = rest.mid(plus + 1);
        if (!suffix.isEmpty())
            build = suffix;
        rest.truncate(plus);
    }

    const QStringList parts = rest.split(QLatin1Char('.'));
    // Empty parts are counted too: "1..3" passes here and is refused below for its minor
    // component, while "1.2" stops here with 2 parts.
    if (parts.size() != 3)
        return QStringLiteral("expected major.minor.patch, got \"%1\" (%2 parts)").arg(text, QString::number(parts.size()));

    static const std::array<QString, 3> kComponents{QStringLiteral("major"), QStringLiteral("minor"), QStringLiteral("patch")};
    std::array<qint64, 3> numbers{};
    for (std::size_t index = 0; index < numbers.size(); ++index) {
        const QString& part = parts[qsizetype(index)];
        const auto number = signedInteger(part);
        // The sign is tested on the value, so "-1" is refused but "-0" passes as 0.
        if (!number || *number < 0)
            return QStringLiteral("non-numeric %1 component in \"%2\": \"%3\"").arg(kComponents[index], text, part);
        numbers[index] = *number;
    }
    return AppVersion(numbers[0], numbers[1], numbers[2], std::move(build));
}

std::optional<AppVersion> AppVersion::tryParse(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    auto parsed = parse(*text);
    if (!parsed)
        return std::nullopt;
    return std::move(parsed).value();
}

QString AppVersion::display() const
{
    return QStringLiteral("%1.%2.%3").arg(_major).arg(_minor).arg(_patch);
}

QString AppVersion::toString() const
{
    return _build ? display() + QLatin1Char('+') + *_build : display();
}

int AppVersion::compareTo(const AppVersion& other) const
{
    // The first number that differs decides, compared as a number: 1.10.0 is newer than 1.9.5.
    if (_major != other._major)
        return _major < other._major ? -1 : 1;
    if (_minor != other._minor)
        return _minor < other._minor ? -1 : 1;
    if (_patch != other._patch)
        return _patch < other._patch ? -1 : 1;
    return 0;
}

size_t qHash(const AppVersion& version, size_t seed)
{
    // Must cover no more than `compareTo` does: 1.2.3+7 and 1.2.3+8 are equal and so need the same
    // hash.
    return qHashMulti(seed, version.major(), version.minor(), version.patch());
}
