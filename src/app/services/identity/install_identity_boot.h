#pragma once

#include <QString>

#include <optional>

// What start-up learned of the install identity: the loaded id and class, or
// an unpersisted process-local id with the failure that forced it.
struct InstallIdentityBoot {
    QString installId;
    QString installClass;
    std::optional<QString> error;
    std::optional<QString> stackTrace;

    // Hands a held failure to the uncaught-error handler; without one it does nothing.
    void reportFailure(bool forward) const;
};
