#pragma once

#include "services/engine_link/engine_frame.h"

#include <QCoroFwd>

#include <exception>
#include <optional>

// What an awaited request ended with: its reply, or what it raised. For
// flows that handle a refusal and a failure of the link side by side.
struct RequestOutcome {
    std::optional<EngineFrame> reply;
    std::exception_ptr error;

    // Awaits the request, keeping what it raises instead of raising it.
    [[nodiscard]] static QCoro::Task<RequestOutcome> of(QCoro::Task<EngineFrame> request);
    // The outcome of a request that could not be sent for want of a link.
    [[nodiscard]] static RequestOutcome notConnected();
};
