/*
 * Keeps debug console lines in a list by installing a sink for the object's lifetime and putting
 * the earlier sink back afterwards.
 */
#pragma once

#include "platform/debug_console.h"

#include <QStringList>

// Collects what is printed to the debug console while it lives.
class DebugConsoleCapture final {
public:
    DebugConsoleCapture()
    {
        // The sink holds this object's address, which is why copying is deleted; captures that
        // overlap must end in reverse order.
        _previous = DebugConsole::setSink([this](const QString& line) { _lines.append(line); });
    }
    ~DebugConsoleCapture() { DebugConsole::setSink(std::move(_previous)); }
    DebugConsoleCapture(const DebugConsoleCapture&) = delete;
    DebugConsoleCapture& operator=(const DebugConsoleCapture&) = delete;

    [[nodiscard]] const QStringList& lines() const { return _lines; }
    [[nodiscard]] bool contains(const QString& fragment) const
    {
        for (const QString& line : _lines) {
            if (line.contains(fragment))
                return true;
        }
        return false;
    }

private:
    QStringList _lines;
    DebugConsole::Sink _previous;
};
