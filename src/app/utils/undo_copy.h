#pragma once

#include "utils/edit_refusal.h"
#include "utils/json_dom_fwd.h"

#include <QString>

// Sentences after the engine answered an undo of the last edit.
namespace UndoCopy {

// The refusal to show for an undo that did not complete; logs it as a
// warning unless the engine ignored the request for this device's role.
EditRefusal undoLastEditRefusal(simdjson::dom::element reply);
// The sentence for any answer to an undo of the last edit.
QString undoLastEditMessage(simdjson::dom::element reply);

}  // namespace UndoCopy
