/*
 * Turns resizes of a widget into orientation requests: each resize event hands its size to a check
 * that sorts it into a device class, compares that with the class last applied, and calls the
 * supplied callback only on a change.
 */
#include "widgets/root/orientation_policy.h"

#include "platform/debug_console.h"

#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

OrientationPolicy::OrientationPolicy(QWidget* child, SetPreferredOrientations setPreferredOrientations, QWidget* parent)
    : QWidget(parent), _setPreferredOrientations(std::move(setPreferredOrientations))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
}

void OrientationPolicy::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    apply(QSizeF(event->size()));
}

void OrientationPolicy::apply(const QSizeF& size)
{
    const double shortest = std::min(size.width(), size.height());
    // A size such as 0 by 600 has a shortest side of 0 and returns before `_applied` changes, so
    // the next usable size is still compared with the earlier class.
    if (!std::isfinite(shortest) || shortest <= 0.0) {
        DebugConsole::print(QStringLiteral("OrientationPolicy: viewport not measurable yet (Size(%1, %2)) — orientation "
                                           "policy deferred to the next frame that has a size.")
                                .arg(size.width())
                                .arg(size.height()));
        return;
    }
    const OrientationDeviceClass deviceClass = orientationDeviceClassOf(size);
    if (_applied == deviceClass)
        return;
    // Recorded before the callback check, so appliedClass() reports the class even when no
    // callback was given.
    _applied = deviceClass;
    if (!_setPreferredOrientations)
        return;
    if (deviceClass == OrientationDeviceClass::tablet)
        _setPreferredOrientations({DeviceOrientation::portraitUp, DeviceOrientation::landscapeLeft,
                                   DeviceOrientation::landscapeRight});
    else
        _setPreferredOrientations({DeviceOrientation::landscapeLeft, DeviceOrientation::landscapeRight});
}
