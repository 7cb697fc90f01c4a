#pragma once

#include "models/engine/acs_window_state.h"

#include <optional>
#include <utility>
#include <vector>

// The degraded audio selection windows, by context, in the order they were
// first reported. No equality of its own: every applied report is news.
class AcsWindowReport final {
public:
    using Windows = std::vector<std::pair<QString, AcsWindowState>>;

    [[nodiscard]] const Windows& windows() const { return _windows; }

    // A new report: a degraded state takes (or keeps) its context's place, a
    // state that is not degraded removes its context.
    [[nodiscard]] AcsWindowReport applied(const AcsWindowState& state) const;

    // The first degraded window whose pool is exhausted and that is not known unseeded.
    [[nodiscard]] std::optional<AcsWindowState> exhausted() const;
    // The first degraded window without residents that is not known unseeded.
    [[nodiscard]] std::optional<AcsWindowState> unwindowed() const;

private:
    Windows _windows;
};
