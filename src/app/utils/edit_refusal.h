#pragma once

#include <QString>

// The sentence for a refused edit of the live mix and the copyable details
// behind its "Details" control (empty when there are none).
class EditRefusal final {
public:
    EditRefusal(QString message, QString details = {}) : _message(std::move(message)), _details(std::move(details)) {}

    [[nodiscard]] const QString& message() const { return _message; }
    [[nodiscard]] const QString& details() const { return _details; }
    [[nodiscard]] bool hasDetails() const { return !_details.trimmed().isEmpty(); }

    bool operator==(const EditRefusal&) const = default;

private:
    QString _message;
    QString _details;
};
