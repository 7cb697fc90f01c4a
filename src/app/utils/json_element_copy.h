#pragma once

#include "utils/json_writer.h"

#include <QString>
#include <QStringList>

#include <simdjson.h>

// A copy of a parsed JSON value that outlives its document, with members in
// the order received and integers kept apart from reals.
[[nodiscard]] OrderedJson copyToOrderedJson(simdjson::dom::element value);

// The text form of a JSON value for messages and labels: a string as its own
// text, anything else as compact JSON ("3", "2.5", "true", "null", "[1,2]").
[[nodiscard]] QString jsonTextForm(simdjson::dom::element value);

// The text form of every element of `values`, in order.
[[nodiscard]] QStringList jsonTextForms(simdjson::dom::array values);
