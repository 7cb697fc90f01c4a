#pragma once

#include "models/engine/build_identity.h"

#include <QString>

#include <optional>

// The outcome of comparing the engine's build with this application's, for
// the log and the root gate. No verdict blocks the connection on this
// platform.
struct EngineBuildVerdict {
    enum class Status { notApplicable, match, mismatch, unverified };
    enum class Mismatch { unidentified, otherFlavor, differentVersion };

    Status status = Status::notApplicable;
    std::optional<Mismatch> mismatch;  // only for `mismatch`
    std::optional<BuildIdentity> app;  // none only for `notApplicable`
    std::optional<BuildIdentity> engine;
    QString detail;

    [[nodiscard]] static EngineBuildVerdict notChecked()
    {
        return EngineBuildVerdict{Status::notApplicable, std::nullopt, std::nullopt, std::nullopt,
                                  QStringLiteral("not checked")};
    }
    // Whether the application must stop driving this engine; never here.
    [[nodiscard]] bool blocks() const { return false; }
    // The same as far as the root gate shows it: status, mismatch kind and
    // the engine's build.
    [[nodiscard]] bool sameOutcome(const EngineBuildVerdict& other) const
    {
        return status == other.status && mismatch == other.mismatch && engine == other.engine;
    }
};
