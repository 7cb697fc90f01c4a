#pragma once

#include <QHostAddress>
#include <QString>

// One address of one of this computer's network interfaces.
struct InterfaceAddress {
    QString interfaceName;
    QHostAddress address;
};
