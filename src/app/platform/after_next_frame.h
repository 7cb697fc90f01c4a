#pragma once

#include <functional>

class QObject;
class QWidget;

// Runs `run` once `window` has painted its next frame, on the turn after that
// paint, so that work the frame does not need (loading a system plug-in, the
// lower cards of a page) never delays it. A window that is not shown runs it
// on the next turn. Nothing runs once `context` is gone.
void afterNextFrame(QWidget* window, QObject* context, std::function<void()> run);
