/*
 * Parses in two stages: the pattern fixes the shape of the text and captures its parts, then
 * `QDate` and `QTime` reject impossible values such as February 30. The zone decides last how the
 * resulting date and time are anchored.
 */
#include "utils/iso_date_time.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace {

// The zone sits inside the optional time group, so a date followed directly by a zone does not
// match.
const QRegularExpression& isoPattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2}))"
        R"((?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)"
        R"((Z|z|[+-]\d{2}(?::?\d{2})?)?)?$)"));
    return pattern;
}

// "+02:00", "-0530" or "+02" as seconds east of UTC.
int offsetSeconds(const QString& zone)
{
    const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
    const QString digits = zone.mid(1).remove(QLatin1Char(':'));
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
    return sign * (hours * 3600 + minutes * 60);
}

}  // namespace

std::optional<QDateTime> parseIsoDateTime(const QString& text)
{
    const QRegularExpressionMatch match = isoPattern().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    // A date alone stands for midnight, in local time.
    QTime time(0, 0);
    if (match.hasCaptured(4)) {
        const QString fraction = match.captured(7);
        // Padding and cutting to three digits gives milliseconds: "5" becomes 500, and "1239"
        // becomes 123, cut rather than rounded.
        const int milliseconds = fraction.isEmpty() ? 0 : (fraction + QStringLiteral("00")).left(3).toInt();
        time = QTime(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.hasCaptured(6) ? match.captured(6).toInt() : 0, milliseconds);
        if (!time.isValid())
            return std::nullopt;
    }
    const QString zone = match.captured(8);
    if (zone.isEmpty())
        return QDateTime(date, time, Qt::LocalTime);
    if (zone.compare(QStringLiteral("Z"), Qt::CaseInsensitive) == 0)
        return QDateTime(date, time, Qt::UTC);
    // "-0530" gives -(5 * 3600 + 30 * 60) = -19800. The pattern admits any two digits, so offsets
    // of a day or more are refused next.
    const int offset = offsetSeconds(zone);
    if (qAbs(offset) >= 24 * 3600)
        return std::nullopt;
    return QDateTime(date, time, QTimeZone(offset));
}
