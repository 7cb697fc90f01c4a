#pragma once

#include <QString>

// The kinds of scan-wide failure the onboarding wizard recognises, in this order.
enum class SystemicFailureKind {
    install,        // the engine's own installation cannot prepare songs
    network,        // this computer could not reach the lookup service
    cloudDelivery,  // the cloud analysis of the songs did not arrive
    unknown,        // many files failed with one and the same error
};

// "SystemicFailureKind." followed by the value's name.
[[nodiscard]] QString systemicFailureKindText(SystemicFailureKind kind);
