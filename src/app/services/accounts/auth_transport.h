#pragma once

#include "services/accounts/auth_request.h"
#include "services/accounts/auth_response.h"

#include <QCoroFwd>

#include <functional>

// Performs one request and yields the service's answer, whatever its status;
// fails with `AuthApiError` "network" when no answer came.
using AuthTransport = std::function<QCoro::Task<AuthResponse>(AuthRequest request)>;

// A plain GET of a full address, without a token; same answers and failures.
using AuthGet = std::function<QCoro::Task<AuthResponse>(QString url)>;
