#pragma once

#include "utils/edit_refusal.h"
#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>

// Sentences for a refused edit of the live mix: a swap, an extension, a
// dismissal, an alternative, a regeneration.
namespace EditRefusalCopy {

// The refusal code of an edit reply: the first non-blank text of "code",
// "error" and "reason", trimmed. Values of other types are skipped.
[[nodiscard]] std::optional<QString> editReplyCode(simdjson::dom::element reply);
// The copyable details of the reply under its edit refusal code.
[[nodiscard]] QString editReplyDetails(simdjson::dom::element reply);

// The refusal to show for an edit reply, else `fallback` with the reply's
// details; logs the refusal as a warning.
EditRefusal editRefusal(simdjson::dom::element reply, const QString& fallback);
// The sentence when the alternatives of a part could not be loaded.
QString editRefusalMessage(simdjson::dom::element reply);

}  // namespace EditRefusalCopy
