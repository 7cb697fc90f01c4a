#pragma once

#include <QString>

#include <stdexcept>

// Google sign-in cannot run now: the accounts service cannot exchange a
// code, or no loopback receiver could be bound. The text form is for logs only.
class GoogleSignInUnavailable final : public std::runtime_error {
public:
    explicit GoogleSignInUnavailable(QString message)
        : std::runtime_error((QStringLiteral("GoogleSignInUnavailable(") + message + u')').toStdString())
        , _message(std::move(message))
    {
    }

    [[nodiscard]] const QString& message() const { return _message; }

private:
    QString _message;
};
