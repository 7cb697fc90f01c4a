#pragma once

#include <QString>

// Prints to the debug console from any thread: a worker's line is handed to
// the application's thread, where the console and its sinks live.
void printOnMainThread(const QString& line);
