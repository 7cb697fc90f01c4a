#pragma once

#include <QString>
#include <QStringList>

#include "utils/json_writer.h"

#include <simdjson.h>

// The text form of any JSON value, for wire fields documented as "the text
// form of each element": a string as itself, a number in decimal (a real
// keeps its ".0"), true/false/null spelled out, an array or object as its
// compact JSON text.
[[nodiscard]] QString jsonTextForm(simdjson::dom::element value);

// The text form of every element of an array, in order.
[[nodiscard]] QStringList jsonTextForms(simdjson::dom::array array);

// The same for a value already copied out of its document.
[[nodiscard]] QString jsonTextForm(const OrderedJson& value);
