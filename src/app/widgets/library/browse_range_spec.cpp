/*
 * Holds the two ready-made range specs and turns typed bounds into a filter token. customToken()
 * reads each field into a Bound, refuses bad input with one of the spec's messages, scales the
 * numbers to the token's unit and joins them with a minus sign. An open side stays blank in the
 * token.
 */
#include "widgets/library/browse_range_spec.h"

#include <cmath>
#include <optional>

namespace {

// A typed bound: none when empty, else the number or a refusal.
struct Bound {
    bool present = false;
    bool valid = true;
    double value = 0;
};

Bound readBound(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0)
        return {true, false, 0};
    return {true, true, value};
}

QString tokenText(double value)
{
    // Whole numbers are written without a fraction or exponent, so 120.0 gives "120". The limit
    // keeps the cast within the range of qint64.
    if (value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

}  // namespace

const BrowseRangeSpec& BrowseRangeSpec::bpm()
{
    // Built once on the first call. The values follow the member order of the struct, so a new
    // member must be placed here too.
    static const BrowseRangeSpec spec{
        QStringLiteral("bpm"),
        QStringLiteral("BPM"),
        QStringLiteral("bpm"),
        {{QStringLiteral("-90"), QStringLiteral("Under 90")},
         {QStringLiteral("90-120"), QStringLiteral("90–120")},
         {QStringLiteral("120-140"), QStringLiteral("120–140")},
         {QStringLiteral("140-"), QStringLiteral("140+")}},
        QStringLiteral("Low"),
        QStringLiteral("High"),
        1,
        QStringLiteral("Enter a minimum or maximum BPM, or both."),
        QStringLiteral("Enter a number for BPM."),
        QStringLiteral("The minimum BPM is greater than the maximum."),
    };
    return spec;
}

const BrowseRangeSpec& BrowseRangeSpec::duration()
{
    // Tokens are in seconds but the fields take minutes, hence the scale of 60: typing 2 and 4
    // gives "120-240", the same token as the second preset.
    static const BrowseRangeSpec spec{
        QStringLiteral("duration"),
        QStringLiteral("Duration"),
        QStringLiteral("duration_seconds"),
        {{QStringLiteral("-120"), QStringLiteral("Under 2 min")},
         {QStringLiteral("120-240"), QStringLiteral("2–4 min")},
         {QStringLiteral("240-360"), QStringLiteral("4–6 min")},
         {QStringLiteral("360-"), QStringLiteral("6+ min")}},
        QStringLiteral("Min (min)"),
        QStringLiteral("Max (min)"),
        60,
        QStringLiteral("Enter a minimum or maximum duration, or both."),
        QStringLiteral("Enter a number of minutes."),
        QStringLiteral("The minimum duration is longer than the maximum."),
    };
    return spec;
}

// The checks run from empty to unreadable to reversed, and the first that applies supplies the
// message. One blank field is fine: "90" and nothing gives "90-" for BPM. Equal bounds pass too.
std::variant<QString, QString> BrowseRangeSpec::customToken(const QString& minText, const QString& maxText) const
{
    using Result = std::variant<QString, QString>;
    const Bound low = readBound(minText);
    const Bound high = readBound(maxText);
    if (!low.present && !high.present)
        return Result(std::in_place_index<1>, bothEmptyMessage);
    if (!low.valid || !high.valid)
        return Result(std::in_place_index<1>, notANumberMessage);
    if (low.present && high.present && high.value < low.value)
        return Result(std::in_place_index<1>, orderMessage);
    const QString from = low.present ? tokenText(low.value * scale) : QString();
    const QString to = high.present ? tokenText(high.value * scale) : QString();
    return Result(std::in_place_index<0>, from + u'-' + to);
}
