/*
 * Converts between microseconds since the epoch and ISO 8601 text, in both directions. QDateTime
 * resolves only milliseconds, so each direction handles the finer digits itself: `format` appends
 * them after Qt's text, and `parse` adds them to a moment built from whole seconds.
 */
#include "utils/utc_timestamp.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

// Pads or cuts to six digits: "5" gives 500000, "1234567" gives 123456, cut and not rounded.
int fractionToMicroseconds(const QString& digits)
{
    if (digits.isEmpty())
        return 0;
    return digits.left(6).leftJustified(6, u'0').toInt();
}

// Seconds east of UTC of a "+hh", "+hhmm" or "+hh:mm" zone.
std::optional<int> zoneOffsetSeconds(const QString& zone)
{
    const int sign = zone.startsWith(u'-') ? -1 : 1;
    // Without sign and colon, "+05:30" and "+0530" both become "0530", which gives 19800 seconds;
    // with "-" the result is -19800.
    QString digits = zone.mid(1);
    digits.remove(u':');
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() > 2 ? digits.mid(2).toInt() : 0;
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    return sign * (hours * 3600 + minutes * 60);
}

}  // namespace

qint64 UtcTimestamp::floorToMs(qint64 epochUs)
{
    // Integer division truncates toward zero, so a negative time with a remainder needs one less:
    // -1500 gives -1 - 1 = -2, while -2000 stays -2.
    return epochUs / 1000 - ((epochUs % 1000 < 0) ? 1 : 0);
}

QString UtcTimestamp::format(qint64 epochUs)
{
    const qint64 epochMs = floorToMs(epochUs);
    // Flooring keeps this within 0 to 999 for times before 1970 too: -1 gives epochMs -1 and
    // micros 999.
    const qint64 micros = epochUs - epochMs * 1000;
    QString text = QDateTime::fromMSecsSinceEpoch(epochMs, Qt::UTC)
                       .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // Padded to three digits, since 7 has to follow the milliseconds as "007".
    if (micros != 0)
        text += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    text += u'Z';
    return text;
}

std::optional<qint64> UtcTimestamp::parse(const QString& text)
{
    // Groups 1 to 3 are the date, 4 to 6 the time, 7 the fraction's digits and 8 the zone.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?(Z|z|[+-]\d{2}(?::?\d{2})?)?)?$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // Groups that took no part are empty and convert to 0, so a bare date means midnight and
    // missing seconds mean :00.
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QString zone = match.captured(8);
    QDateTime moment;
    if (zone.isEmpty()) {
        moment = QDateTime(date, time, Qt::LocalTime);
    } else if (zone.compare(QStringLiteral("Z"), Qt::CaseInsensitive) == 0) {
        moment = QDateTime(date, time, Qt::UTC);
    } else {
        const std::optional<int> offset = zoneOffsetSeconds(zone);
        if (!offset)
            return std::nullopt;
        moment = QDateTime(date, time, Qt::OffsetFromUTC, *offset);
    }
    if (!moment.isValid())
        return std::nullopt;
    // The moment holds no fraction yet, so nothing is counted twice. Before 1970 the fraction
    // still moves forward: 1969-12-31T23:59:59.5Z gives -1000000 + 500000 = -500000.
    return moment.toMSecsSinceEpoch() * 1000 + fractionToMicroseconds(match.captured(7));
}
