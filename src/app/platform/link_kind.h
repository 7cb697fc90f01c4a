#pragma once

// One kind of link that the platform reports as carrying the connection.
enum class LinkKind {
    none,
    wifi,
    ethernet,
    mobile,
    vpn,
    bluetooth,
    satellite,
    other,
};
