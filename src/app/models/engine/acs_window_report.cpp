/*
 * Folds window states into a list of the degraded ones and searches that list. Each report is
 * applied to a copy, so the report it started from stays as it was, and both searches share one
 * scan that stops at the first match.
 */
#include "models/engine/acs_window_report.h"

#include <algorithm>

namespace {

template <typename Test>
std::optional<AcsWindowState> firstWindow(const AcsWindowReport::Windows& windows, Test test)
{
    for (const auto& [context, state] : windows) {
        // Comparing with false lets both true and none through; only a window known to be unseeded
        // is skipped.
        if (state.degraded && state.seeded != false && test(state))
            return state;
    }
    return std::nullopt;
}

}  // namespace

AcsWindowReport AcsWindowReport::applied(const AcsWindowState& state) const
{
    AcsWindowReport next = *this;
    const auto it = std::find_if(next._windows.begin(), next._windows.end(),
                                 [&state](const auto& entry) { return entry.first == state.context; });
    // A state that is not degraded and has no entry leaves the copy equal to the original.
    if (!state.degraded) {
        if (it != next._windows.end())
            next._windows.erase(it);
    } else if (it != next._windows.end()) {
        // Replacing in place keeps the window's position, which decides which match `firstWindow`
        // returns.
        it->second = state;
    } else {
        next._windows.emplace_back(state.context, state);
    }
    return next;
}

std::optional<AcsWindowState> AcsWindowReport::exhausted() const
{
    // None does not equal true, so an unknown pool state does not count as exhausted.
    return firstWindow(_windows, [](const AcsWindowState& state) { return state.poolExhausted == true; });
}

std::optional<AcsWindowState> AcsWindowReport::unwindowed() const
{
    return firstWindow(_windows, [](const AcsWindowState& state) { return state.cause == AcsWindowState::kZeroResidentsCause; });
}
