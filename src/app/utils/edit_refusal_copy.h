#pragma once

#include "utils/edit_refusal.h"
#include "utils/engine_failure.h"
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

// The failure form of a refused edit reply: the refusal under its edit code,
// and the engine's own sentence for the codes whose wording it gives.
[[nodiscard]] EngineFailure editFailure(simdjson::dom::element reply);

// The refusal to show for a refused edit (see `editFailure`), else
// `fallback` with the refusal's details; logs the refusal as a warning.
EditRefusal editRefusal(const EngineFailure& failure, const QString& fallback);
// The same, read from the reply itself.
EditRefusal editRefusal(simdjson::dom::element reply, const QString& fallback);
// The engine ignored the edit: this device may not change the mix.
[[nodiscard]] bool isIgnored(const EngineFailure& failure);
// The sentence when the alternatives of a part could not be loaded.
QString editRefusalMessage(simdjson::dom::element reply);

}  // namespace EditRefusalCopy
