/*
 * Hands each line to the installed sink or, when there is none, to one process-wide throttle that
 * writes to standard error.
 */
#include "platform/debug_console.h"

#include "platform/console_throttle.h"

#include <cstdio>

namespace {

DebugConsole::Sink& currentSink()
{
    // Made on first use, so a line printed during the static initialisation of another file finds
    // it ready.
    static DebugConsole::Sink sink;
    return sink;
}

}  // namespace

void DebugConsole::print(const QString& line)
{
    if (const Sink& sink = currentSink()) {
        sink(line);
        return;
    }
    static ConsoleThrottle throttle(Clock::system(), [](const QString& text) {
        const QByteArray bytes = text.toUtf8();
        std::fprintf(stderr, "%s\n", bytes.constData());
        std::fflush(stderr);
    });
    throttle.print(line);
}

DebugConsole::Sink DebugConsole::setSink(Sink sink)
{
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}
