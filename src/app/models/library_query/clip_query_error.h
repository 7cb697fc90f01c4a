#pragma once

#include <QString>

#include <stdexcept>

// A library query, or one of its parts, was built with a value the engine
// could never answer; raised at build time so a malformed query never goes out.
class ClipQueryError final : public std::runtime_error {
public:
    ClipQueryError(QString code, QString message);

    [[nodiscard]] const QString& code() const { return _code; }
    [[nodiscard]] const QString& message() const { return _message; }
    // "ClipQueryError(" + code + "): " + message
    [[nodiscard]] QString toString() const;

private:
    QString _code;
    QString _message;
};
