#pragma once

// The one look of the application: the Fusion style, the dark palette and
// the application font, applied to the whole process once when the
// application attaches, so the host's menu bar and every dialog share it.
namespace AppTheme {
void apply();
}  // namespace AppTheme
