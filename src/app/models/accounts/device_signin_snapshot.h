#pragma once

#include <QString>

#include <chrono>
#include <optional>

enum class DeviceSigninState { idle, pending, approved, denied, expired, cancelled, failed };

// The state whose value name is exactly `name`; none for any other text.
[[nodiscard]] std::optional<DeviceSigninState> deviceSigninStateNamed(const QString& name);

// The engine's account of a device sign-in approved on the user's phone.
struct DeviceSigninSnapshot {
    DeviceSigninState state = DeviceSigninState::idle;
    std::optional<QString> userCode;
    std::optional<QString> verificationUri;
    std::optional<QString> verificationUriComplete;
    std::chrono::seconds expiresIn{0};
    std::optional<QString> error;
    std::optional<QString> lastError;

    bool operator==(const DeviceSigninSnapshot&) const = default;
};
