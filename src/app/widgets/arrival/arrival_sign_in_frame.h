#pragma once

#include "models/guests/device_approval.h"

#include <QWidget>

#include <functional>

// The account gate under a banner that says why signing in comes first: a
// device approval waits for a signed-in account. "Skip for now" drops the
// approval.
class ArrivalSignInFrame final : public QWidget {
    Q_OBJECT

public:
    ArrivalSignInFrame(const DeviceApproval& approval, std::function<void()> skip, QWidget* child,
                       QWidget* parent = nullptr);

    [[nodiscard]] QWidget* child() const { return _child; }

private:
    QWidget* _child;
};
