/*
 * Finds a sign-in state by walking a fixed table of names. The comparison is case-sensitive, so
 * "Pending" gives no state, and the caller decides what an unknown name means.
 */
#include "models/accounts/device_signin_snapshot.h"

#include <array>
#include <utility>

std::optional<DeviceSigninState> deviceSigninStateNamed(const QString& name)
{
    using S = DeviceSigninState;
    // A new state needs a row here and a larger array size; without the row its name reads as
    // unknown.
    static const std::array<std::pair<const char*, S>, 7> kNames{{{"idle", S::idle},
                                                                   {"pending", S::pending},
                                                                   {"approved", S::approved},
                                                                   {"denied", S::denied},
                                                                   {"expired", S::expired},
                                                                   {"cancelled", S::cancelled},
                                                                   {"failed", S::failed}}};
    for (const auto& [text, state] : kNames) {
        if (name == QLatin1StringView(text))
            return state;
    }
    return std::nullopt;
}
