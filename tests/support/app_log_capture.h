#pragma once

#include "platform/virtual_clock.h"
#include "services/app_log/app_logger.h"
#include "services/identity/install_identity.h"

#include <nlohmann/json.hpp>

#include <QStringList>
#include <QTemporaryDir>

#include <vector>

// Routes `AppLog` to a session in a temporary folder while it lives, and
// reads back what was written.
class AppLogCapture final {
public:
    AppLogCapture();
    ~AppLogCapture();
    AppLogCapture(const AppLogCapture&) = delete;
    AppLogCapture& operator=(const AppLogCapture&) = delete;

    // The record rows of the live session file (its header left out).
    [[nodiscard]] std::vector<nlohmann::ordered_json> records();
    // Each record as "[level] [tag] summary", followed by " detail" when it has one.
    [[nodiscard]] QStringList lines();
    [[nodiscard]] bool contains(const QString& fragment);

    [[nodiscard]] AppLogger& logger() { return _logger; }

private:
    QTemporaryDir _root;
    VirtualClock _clock;
    InstallIdentity _installIdentity;
    AppLogger _logger;
    AppLogger* _previous = nullptr;
};
