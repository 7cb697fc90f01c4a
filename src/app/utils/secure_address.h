#pragma once

class QUrl;

// Whether a bearer token or private records may travel to `url`: only
// encrypted (https), or over plain http when the address is this computer.
[[nodiscard]] bool isSecureAddress(const QUrl& url);
