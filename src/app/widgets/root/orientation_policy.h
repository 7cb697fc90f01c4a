#pragma once

#include "utils/orientation_device_class.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

enum class DeviceOrientation { portraitUp, landscapeLeft, landscapeRight };

// Shows its child unchanged and, whenever its size crosses into another
// device class, asks the platform once for that class's preferred
// orientations. On the desktop the request changes nothing.
class OrientationPolicy final : public QWidget {
    Q_OBJECT

public:
    using SetPreferredOrientations = std::function<void(const std::vector<DeviceOrientation>&)>;

    OrientationPolicy(QWidget* child, SetPreferredOrientations setPreferredOrientations, QWidget* parent = nullptr);

    [[nodiscard]] std::optional<OrientationDeviceClass> appliedClass() const { return _applied; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply(const QSizeF& size);

    SetPreferredOrientations _setPreferredOrientations;
    std::optional<OrientationDeviceClass> _applied;
};
