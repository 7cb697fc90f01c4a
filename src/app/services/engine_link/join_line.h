#pragma once

#include <QString>

// A line of the connection journey: printed to the debug console with the
// prefix "[join] " and logged under the tag "join", at error or info level.
void joinLine(const QString& text, bool error);
