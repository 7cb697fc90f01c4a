#include "platform/debug_console.h"

#include <cstdio>

namespace {

DebugConsole::Sink& currentSink()
{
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
    const QByteArray bytes = line.toUtf8();
    std::fprintf(stderr, "%s\n", bytes.constData());
    std::fflush(stderr);
}

DebugConsole::Sink DebugConsole::setSink(Sink sink)
{
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}
