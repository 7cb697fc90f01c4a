#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The engine's answer to "stop_catalog_processing": how it took the stop
// ("success", "idle", or a refusal: "refused", "error"), what starts
// preparing again ("explicit_start": only the user's own start), the songs
// it lets finish, and for a refusal its code and reason.
struct StopProcessingReply final {
    QString status;
    std::optional<QString> resumes;
    QStringList finishing;           // only the text entries the engine sent
    std::optional<QString> code;     // "code", else "error"
    std::optional<QString> reason;   // "reason", else "message"

    [[nodiscard]] bool isRefusal() const { return status == u"refused" || status == u"error"; }
    // Nothing starts again until the user starts it.
    [[nodiscard]] bool latched() const { return resumes == u"explicit_start"; }

    bool operator==(const StopProcessingReply&) const = default;
};
