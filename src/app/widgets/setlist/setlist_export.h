#pragma once

#include <QString>

#include <optional>

class EngineFrame;

// A setlist the engine exported: its Markdown and plain text, the paths of
// the files the engine wrote (on the engine's computer) and the number of
// songs listed.
struct SetlistExport {
    QString markdown;
    QString plaintext;
    std::optional<QString> markdownPath;
    std::optional<QString> textPath;
    qint64 songCount = 0;

    // Reads a "success" reply; missing parts read as empty.
    [[nodiscard]] static SetlistExport fromReply(const EngineFrame& reply);
    // The details of a reply that is not a success: "status: …" and its message.
    [[nodiscard]] static QString refusalDetails(const EngineFrame& reply);
    // "1 song saved to <path>." or "12 songs".
    [[nodiscard]] QString subtitle() const;
};
