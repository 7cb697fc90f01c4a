#pragma once

#include <QString>

// A time left as a person says it: "under a minute", "12 minutes",
// "1.5 hours", "10 hours".
[[nodiscard]] QString roughDuration(double seconds);
