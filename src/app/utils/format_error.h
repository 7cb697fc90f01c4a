#pragma once

#include <QString>

#include <stdexcept>

// Data of a known shape that does not have it; the message names what was wrong.
class FormatError final : public std::runtime_error {
public:
    explicit FormatError(const QString& message)
        : std::runtime_error(message.toStdString())
        , _message(message)
    {
    }

    [[nodiscard]] const QString& message() const { return _message; }

private:
    QString _message;
};
