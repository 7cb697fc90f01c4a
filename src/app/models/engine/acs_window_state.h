#pragma once

#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>

// One audio selection window as the engine last reported it. No equality of
// its own: every report is news.
struct AcsWindowState {
    static inline const QString kUnnamedContext = QStringLiteral("(unnamed window)");
    static inline const QString kZeroResidentsCause = QStringLiteral("zero_residents");

    QString context = kUnnamedContext;
    bool degraded = false;
    std::optional<QString> cause;
    std::optional<QString> window;
    std::optional<bool> seeded;
    std::optional<qint64> poolSize;
    std::optional<qint64> windowTarget;
    std::optional<bool> poolExhausted;

    // None unless the push's `degraded` is a boolean.
    static std::optional<AcsWindowState> fromPush(simdjson::dom::object push);

    [[nodiscard]] QString toString() const;
};
