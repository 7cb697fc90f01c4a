/*
 * Holds the quality tiers and turns slider positions and gains into values and texts within their
 * ranges. A tier's position is its index in the list, so the tier names and their labels must keep
 * the same length and order.
 */
#include "utils/engine_setting_values.h"

#include <algorithm>
#include <cmath>

namespace EngineSettingValues {

const QStringList& tiers()
{
    static const QStringList list{QStringLiteral("very_low"), QStringLiteral("low"), QStringLiteral("medium"),
                                  QStringLiteral("high"), QStringLiteral("very_high")};
    return list;
}

const QStringList& tierLabels()
{
    static const QStringList list{QStringLiteral("Very low"), QStringLiteral("Low"), QStringLiteral("Medium"),
                                  QStringLiteral("High"), QStringLiteral("Very high")};
    return list;
}

bool isTier(const QString& text)
{
    return tiers().contains(text);
}

double tierToPosition(const QString& tier)
{
    const qsizetype index = tiers().indexOf(tier);
    // An unknown text takes the default tier's index, 2.
    return double(index < 0 ? tiers().indexOf(kDefaultTier) : index);
}

int tierIndexAt(double position)
{
    const double last = double(tiers().size() - 1);
    // Rounding comes before the clamp: 2.6 gives 3, -1 gives 0 and 7 gives 4, so the result is a
    // valid index into both lists.
    return int(std::clamp(std::round(position), 0.0, last));
}

double clampStrength(double strength)
{
    return std::clamp(strength, kMinStrength, kMaxStrength);
}

double clampDb(double gainDb)
{
    return std::clamp(gainDb, kMinGainDb, kMaxGainDb);
}

QString formatDb(double gainDb)
{
    // The lowest gain is shown as silence, not as a number.
    if (gainDb <= kMinGainDb)
        return QStringLiteral("-∞ dB");
    QString number = QString::number(gainDb, 'f', 1);
    // A small negative gain such as -0.04 rounds to "-0.0", so its sign is dropped.
    if (number == QStringLiteral("-0.0"))
        number = QStringLiteral("0.0");
    return (gainDb > 0 ? QStringLiteral("+") : QString()) + number + QStringLiteral(" dB");
}

}  // namespace EngineSettingValues
