#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

// A post of log records that the log service did not acknowledge.
class LogUploadError final : public std::runtime_error {
public:
    enum class Kind {
        format,     // a 2xx answer without the acknowledgement
        http,       // any other status
        timeout,    // no answer in time
        transport,  // the connection failed before an answer
        insecure,   // the service's address would carry the records and token in the clear
    };

    LogUploadError(Kind kind, const QString& message, std::optional<int> httpStatus = std::nullopt);

    static LogUploadError notAcknowledged();
    static LogUploadError refused(int httpStatus);

    [[nodiscard]] Kind kind() const { return _kind; }
    [[nodiscard]] std::optional<int> httpStatus() const { return _httpStatus; }

private:
    Kind _kind;
    std::optional<int> _httpStatus;
};
