#pragma once

#include <QString>

// Starts the application itself in a window, as the host program does, with
// the engine at `engineAddress` saved as its engine, and writes a picture of
// each top-level page it passes through and of each tab of the shell (the
// mix page at 1280 and 1000 px wide) into `outputFolder`.
[[nodiscard]] bool takeAppShots(const QString& outputFolder, const QString& engineAddress);
