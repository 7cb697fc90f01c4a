#pragma once

#include "utils/edit_refusal.h"
#include "utils/engine_failure.h"
#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>

// Sentences after the engine answered an undo of the last edit.
namespace UndoCopy {

// The refusal to show for an undo that did not complete; logs it as a
// warning unless the engine ignored the request for this device's role.
EditRefusal undoLastEditRefusal(simdjson::dom::element reply);
// The same for a refusal its service read (see `EditRefusalCopy::editFailure`).
EditRefusal undoLastEditRefusal(const EngineFailure& failure);
// The sentence for any answer to an undo of the last edit.
QString undoLastEditMessage(simdjson::dom::element reply);
// The sentence for a completed undo: `partial` when only what had not
// played yet was undone, `undoneKind` the kind of edit taken back.
QString undoneMessage(bool partial, const std::optional<QString>& undoneKind);

}  // namespace UndoCopy
