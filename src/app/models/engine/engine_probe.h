#pragma once

#include "models/engine/build_identity.h"

#include <QString>

#include <optional>

// What the engine's health endpoint said about its build: a build
// (`identified`), the application server without a build (`unidentified`),
// or no usable answer (`unverifiable`, with the reason in `detail`).
struct EngineProbe {
    enum class Kind { identified, unidentified, unverifiable };

    Kind kind = Kind::unverifiable;
    std::optional<BuildIdentity> identity;  // only when identified
    QString detail;                          // empty unless unverifiable
};
