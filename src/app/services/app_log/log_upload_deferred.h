#pragma once

#include <QString>

#include <stdexcept>

// The log upload must wait and be tried again later (no network, account not
// loaded yet, metered budget spent). Text form: "LogUploadDeferred: " + reason.
class LogUploadDeferred final : public std::runtime_error {
public:
    explicit LogUploadDeferred(QString reason);

    [[nodiscard]] const QString& reason() const { return _reason; }

    static inline const QString kNoNetwork = QStringLiteral("no network");
    static inline const QString kAccountNotLoaded = QStringLiteral("account identity is not loaded");

private:
    QString _reason;
};
