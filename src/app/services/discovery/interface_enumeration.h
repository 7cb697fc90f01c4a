#pragma once

#include "platform/network_interfaces.h"

#include <QCoroFwd>
#include <QString>

#include <optional>

// What one listing of this computer's interfaces gave: its addresses, or
// the error that stopped it.
struct InterfaceEnumeration {
    QList<InterfaceAddress> addresses;
    std::optional<QString> error;

    // Runs `enumerate` on a worker thread; never throws.
    [[nodiscard]] static InterfaceEnumeration run(const NetworkInterfaces::Enumerate& enumerate);
    [[nodiscard]] static QCoro::Task<InterfaceEnumeration> offThread(NetworkInterfaces::Enumerate enumerate);
};
