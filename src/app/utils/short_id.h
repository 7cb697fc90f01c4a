#pragma once

#include <QString>

// An id as people see it: its first 8 characters, or the whole id when it
// has 8 or fewer.
[[nodiscard]] QString shortId(const QString& id);
