#pragma once

#include <QString>

// A count of the engine's `eligible` block that is neither integral nor null;
// the whole mix status reply is then unusable.
class PoolWireException final {
public:
    explicit PoolWireException(QString message) : _message(std::move(message)) {}

    [[nodiscard]] const QString& message() const { return _message; }
    [[nodiscard]] QString toString() const { return QStringLiteral("PoolWireException: ") + _message; }

    bool operator==(const PoolWireException&) const = default;

private:
    QString _message;
};
