#pragma once

#include <QString>

// What the log keeps of an inbound frame it drops: the first 120 characters,
// followed by "…" when the frame is longer. Secret values are masked before
// the cut, so no cut can leave part of one readable.
[[nodiscard]] QString droppedFrameSnippet(const QString& text);
