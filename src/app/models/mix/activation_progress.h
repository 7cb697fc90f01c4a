#pragma once

#include <QString>

#include <optional>

// The mix pool activation in progress, from `activation_changed`.
struct ActivationProgress {
    QString phase;  // never empty
    std::optional<QString> activationId;
    std::optional<double> elapsedSeconds;

    [[nodiscard]] bool inFlight() const
    {
        return phase == QStringLiteral("activating") || phase == QStringLiteral("building");
    }
    // "Building your mix…", with the whole seconds once at least one passed;
    // none unless the activation is in flight.
    [[nodiscard]] std::optional<QString> label() const;

    bool operator==(const ActivationProgress&) const = default;
};
