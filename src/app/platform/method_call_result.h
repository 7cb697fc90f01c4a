#pragma once

#include <QString>
#include <QVariant>

// The answer to one method-channel call: a value, an error with a code, or
// "not implemented" when the other side installed no handler for the channel.
struct MethodCallResult {
    enum class Kind { Success, Error, NotImplemented };

    Kind kind = Kind::NotImplemented;
    QVariant value;
    QString errorCode;
    QString errorMessage;
    QVariant errorDetails;

    static MethodCallResult success(QVariant value = {}) { return {Kind::Success, std::move(value), {}, {}, {}}; }
    static MethodCallResult error(QString code, QString message = {}, QVariant details = {})
    {
        return {Kind::Error, {}, std::move(code), std::move(message), std::move(details)};
    }
    // `message` says what was missing, for a handler that knows the channel but not the method.
    static MethodCallResult notImplemented(QString message = {})
    {
        return {Kind::NotImplemented, {}, {}, std::move(message), {}};
    }

    [[nodiscard]] bool isSuccess() const { return kind == Kind::Success; }
    [[nodiscard]] bool isError() const { return kind == Kind::Error; }
    [[nodiscard]] bool isNotImplemented() const { return kind == Kind::NotImplemented; }
};
