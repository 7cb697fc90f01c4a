#pragma once

#include <QString>

// The text form of a real as the engine and the product texts write it: the
// shortest digits that read back to the same value, a whole number keeping
// ".0" (120.0), exponent form only for very large or very small magnitudes
// (1e+21, 1e-7).
[[nodiscard]] QString realText(double value);
