#pragma once

#include "utils/json_dom_fwd.h"

#include <QString>

// The member names of a reply object in their order, joined by ",": what a
// decoding failure may say about a reply without quoting any of its values.
[[nodiscard]] QString authReplyKeys(simdjson::dom::object object);
