#pragma once

#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>

// A setlist the engine exported: its Markdown and plain text, the paths of
// the files the engine wrote (on the engine's computer) and the number of
// songs listed.
struct SetlistExport {
    QString markdown;
    QString plaintext;
    std::optional<QString> markdownPath;
    std::optional<QString> textPath;
    qint64 songCount = 0;

    // Reads a "success" export_setlist reply. "markdown", "plaintext",
    // "paths" ("md", "txt") and "summary" ("tracks", a list counted) are all
    // optional and read as empty when absent or null; a present value of
    // another type is an error naming it ("paths.md").
    static Expected<SetlistExport, DecodeError> fromJson(simdjson::dom::object reply);

    // "1 song saved to <path>." or "12 songs".
    [[nodiscard]] QString subtitle() const;

    bool operator==(const SetlistExport&) const = default;
};
