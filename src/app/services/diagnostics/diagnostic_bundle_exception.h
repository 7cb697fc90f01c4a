#pragma once

#include <QString>

#include <stdexcept>

// A diagnostics archive that was refused: a required source missing or
// empty, or a file whose name shows audio or lyrics. Its text form is
// "DiagnosticBundleException: " and the message.
class DiagnosticBundleException final : public std::runtime_error {
public:
    explicit DiagnosticBundleException(const QString& message);

    [[nodiscard]] const QString& message() const { return _message; }

private:
    QString _message;
};
