/*
 * Holds the outcome of reading an address in a single variant, so success and failure exclude each
 * other. With private constructors and no default one, a new result comes from one of the two
 * factories and there is no empty state.
 */
#pragma once

#include "services/discovery/host_address.h"

#include <QString>

#include <optional>
#include <variant>

// Exactly one of a dialable address or one line of text for the user.
class HostAddressResult final {
public:
    static HostAddressResult success(HostAddress address) { return HostAddressResult(std::move(address)); }
    static HostAddressResult failure(QString error) { return HostAddressResult(std::move(error)); }

    [[nodiscard]] bool ok() const { return std::holds_alternative<HostAddress>(_value); }
    // Returns a copy, or nullopt for a failure; error() mirrors it, so callers can test either
    // one.
    [[nodiscard]] std::optional<HostAddress> address() const
    {
        if (const auto* held = std::get_if<HostAddress>(&_value))
            return *held;
        return std::nullopt;
    }
    [[nodiscard]] std::optional<QString> error() const
    {
        if (const auto* held = std::get_if<QString>(&_value))
            return *held;
        return std::nullopt;
    }

private:
    explicit HostAddressResult(HostAddress address) : _value(std::move(address)) {}
    explicit HostAddressResult(QString error) : _value(std::move(error)) {}

    std::variant<HostAddress, QString> _value;
};
