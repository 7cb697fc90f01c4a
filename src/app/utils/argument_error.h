#pragma once

#include <QString>

#include <stdexcept>

// A function was called with a value it does not accept: a programming error.
class ArgumentError final : public std::invalid_argument {
public:
    ArgumentError(QString name, QString value, QString message);

    [[nodiscard]] const QString& name() const { return _name; }
    [[nodiscard]] const QString& value() const { return _value; }
    [[nodiscard]] const QString& message() const { return _message; }

private:
    QString _name;
    QString _value;
    QString _message;
};

// An operation was used in a state that does not allow it: a programming error.
class StateError final : public std::logic_error {
public:
    explicit StateError(const QString& message);
};
