#pragma once

// The parsed-JSON types named by signatures that only pass them along. Sources
// that read JSON include <simdjson.h> themselves.
namespace simdjson {
struct padded_string;
namespace dom {
class array;
class document;
class element;
class object;
class parser;
}  // namespace dom
}  // namespace simdjson
