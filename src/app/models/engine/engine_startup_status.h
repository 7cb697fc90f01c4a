#pragma once

#include <QString>

#include <optional>

// The start-up of the engine's mix worker as the link last heard of it.
struct EngineStartupStatus {
    static inline const QString kDegradedHealth = QStringLiteral("degraded");

    bool workerStarting = false;
    qint64 sinceMs = 0;       // client clock (epoch ms) when the starting period began; 0 for none
    qint64 observations = 0;  // "worker_unavailable" frames seen since the last reset
    std::optional<QString> message;
    std::optional<QString> workerHealth;

    // The engine gave up restarting its worker.
    [[nodiscard]] bool restartBudgetExhausted() const { return workerHealth == kDegradedHealth; }
    [[nodiscard]] EngineStartupStatus withWorkerHealth(std::optional<QString> health) const;
    [[nodiscard]] QString toString() const;

    bool operator==(const EngineStartupStatus&) const = default;
};
