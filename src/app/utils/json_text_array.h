#pragma once

#include "utils/json_writer.h"

#include <QStringList>

// A JSON array of the texts, in order.
[[nodiscard]] OrderedJson jsonTextArray(const QStringList& texts);
