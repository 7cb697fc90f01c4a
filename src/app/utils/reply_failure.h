#pragma once

#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>

// What the engine said when it refused a reply: its code, status and
// message, each cut short (EngineExcerpt). A field is absent rather than empty.
class ReplyFailure final {
public:
    ReplyFailure(std::optional<QString> code, std::optional<QString> status, std::optional<QString> detail);

    // From a reply object (none, or a value that is no object, gives an empty record).
    static ReplyFailure fromReply(std::optional<simdjson::dom::element> reply);

    [[nodiscard]] const std::optional<QString>& code() const { return _code; }
    [[nodiscard]] const std::optional<QString>& status() const { return _status; }
    [[nodiscard]] const std::optional<QString>& detail() const { return _detail; }

    // The same record under another code.
    [[nodiscard]] ReplyFailure withCode(std::optional<QString> code) const;

    // The copyable text behind a failure notice's "Details": the code line,
    // the status line and the detail, each only when present.
    [[nodiscard]] QString details() const;

    bool operator==(const ReplyFailure&) const = default;

private:
    std::optional<QString> _code;
    std::optional<QString> _status;
    std::optional<QString> _detail;
};
