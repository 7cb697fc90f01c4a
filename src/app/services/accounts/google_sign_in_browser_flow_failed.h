#pragma once

#include <QString>

#include <stdexcept>

// The browser part of Google sign-in went wrong: no browser opened, the
// redirect was forged or refused, or it never came. The text form is for logs only.
class GoogleSignInBrowserFlowFailed final : public std::runtime_error {
public:
    explicit GoogleSignInBrowserFlowFailed(QString message)
        : std::runtime_error((QStringLiteral("GoogleSignInBrowserFlowFailed(") + message + u')').toStdString())
        , _message(std::move(message))
    {
    }

    [[nodiscard]] const QString& message() const { return _message; }

private:
    QString _message;
};
