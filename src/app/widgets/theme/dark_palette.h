#pragma once

class QPalette;

// The dark palette of every widget, built from the interface colours.
[[nodiscard]] QPalette darkPalette();
