#pragma once

#include <QString>

#include <stdexcept>

// The platform's DNS-SD browser could not do what it was asked.
class ServiceBrowserError final : public std::runtime_error {
public:
    explicit ServiceBrowserError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
};
