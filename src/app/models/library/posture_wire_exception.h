#pragma once

#include <QString>

#include <stdexcept>

// A processing posture that cannot be read; `message` says what was wrong.
class PostureWireException final : public std::runtime_error {
public:
    explicit PostureWireException(const QString& message)
        : std::runtime_error((QStringLiteral("PostureWireException: ") + message).toStdString())
        , _message(message)
    {
    }

    [[nodiscard]] const QString& message() const { return _message; }

private:
    QString _message;
};
