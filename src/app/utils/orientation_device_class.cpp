/*
 * Classifies a viewport as phone or tablet by its shorter side, so turning the device does not
 * change the answer. Unusable sizes throw before the comparison.
 */
#include "utils/orientation_device_class.h"

#include "utils/argument_error.h"

#include <QSizeF>
#include <QString>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kTabletShortestSide = 600.0;

QString sizeText(const QSizeF& size)
{
    return QStringLiteral("Size(%1, %2)").arg(size.width()).arg(size.height());
}
}  // namespace

OrientationDeviceClass orientationDeviceClassOf(const QSizeF& size)
{
    const double shortest = std::min(size.width(), size.height());
    // Each side needs its own NaN test because std::min can hide one: for 800 by NaN it returns
    // 800, which would pass as a tablet.
    if (!std::isfinite(shortest) || shortest <= 0.0 || std::isnan(size.width()) || std::isnan(size.height())) {
        throw StateError(QStringLiteral("orientationDeviceClassOf: invalid viewport size %1 — cannot classify a device "
                                        "whose shortest side is %2.")
                             .arg(sizeText(size))
                             .arg(shortest));
    }
    return shortest >= kTabletShortestSide ? OrientationDeviceClass::tablet : OrientationDeviceClass::phone;
}
