#pragma once

#include <QString>

#include <functional>

// The developer's console: trouble inside the log, the install identity and
// the engine identity goes here and only here. Standard error by default,
// where long bursts are thinned out (`ConsoleThrottle`); tests install their
// own sink, which sees every line.
namespace DebugConsole {
using Sink = std::function<void(const QString& line)>;

void print(const QString& line);
// Installs `sink` (an empty sink restores standard error) and returns the previous one.
Sink setSink(Sink sink);
}  // namespace DebugConsole
