#pragma once

#include <functional>

class QObject;
class QWidget;

// Runs `run` once `window` has painted its first frame, on the turn after
// that paint, so that work the first frame does not need (loading a system
// plug-in, say) never delays it. A window that is not shown yet runs it on
// the next turn. Nothing runs once `context` is gone.
void afterFirstFrame(QWidget* window, QObject* context, std::function<void()> run);
