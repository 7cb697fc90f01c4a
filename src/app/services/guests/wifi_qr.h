#pragma once

#include <QString>

enum class WifiAuthType { wpa, wep, nopass };

// The standard Wi-Fi QR text: 'WIFI:T:<auth>;S:<ssid>;P:<password>;;', with
// "\", ";", ",", ":" and '"' escaped by a backslash. An open network writes
// no password whatever is given. Throws `ArgumentError` for an empty ssid.
[[nodiscard]] QString encodeWifiQrPayload(WifiAuthType auth, const QString& password, const QString& ssid);
