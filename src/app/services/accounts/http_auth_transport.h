#pragma once

#include "services/accounts/auth_transport.h"

class Clock;

// The accounts service over HTTP. Each request has its own network manager,
// so no connection outlives it; every stage (connecting and sending, the
// response head, the body) has 20 s. Redirects are never followed: a 3xx is
// an answer like any other status, so a token never reaches another address.
// Only https addresses, or http on this computer, are sent to. An answer with
// an HTTP status is returned even when it is an error status; no answer, a
// cut-off body, a body that is not UTF-8 or one larger than any reply of the
// accounts service fails with "network".
namespace HttpAuthTransport {
inline constexpr qint64 kStageTimeoutMs = 20'000;
// The service's replies are a few small JSON objects; an error page of a
// proxy on the way still fits well within this.
inline constexpr qsizetype kMaxBodyBytes = 64 * 1024;

[[nodiscard]] AuthTransport transport(Clock& clock);
[[nodiscard]] AuthGet get(Clock& clock);
}  // namespace HttpAuthTransport

// The production forms, on the application's clock.
[[nodiscard]] AuthTransport httpAuthTransport();
QCoro::Task<AuthResponse> httpAuthGet(QString url);
