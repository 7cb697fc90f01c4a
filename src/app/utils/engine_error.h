#pragma once

#include <QString>

#include <stdexcept>

// Base of the errors an engine request can end with. Each kind is its own
// final class; `kind()` lets a screen pick its sentence without a cascade of
// catch clauses, and `text()` is the form written to the log.
class EngineError : public std::runtime_error {
public:
    enum class Kind {
        NotConnected,   // the request was not sent: no socket
        Disconnected,   // the socket was torn down while the request waited
        TimedOut,       // no reply before the deadline
        Busy,           // the engine stayed busy through the retries
        HandshakeHeld,  // the engine build check has not passed yet
        Refused,        // the engine answered with a refusal
        ReplyRouting,   // a reply arrived but applying it threw
    };

    [[nodiscard]] Kind kind() const { return _kind; }
    [[nodiscard]] const QString& text() const { return _text; }

protected:
    EngineError(Kind kind, const QString& text);

private:
    Kind _kind;
    QString _text;
};
