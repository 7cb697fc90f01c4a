/*
 * Throws each kind of engine link exception and catches it through the common base, checking that
 * the kind and the text survive. A table pairs each throw with what is expected, so a new
 * exception type needs just one more row.
 */
#include "services/engine_link/busy_reject_exception.h"
#include "services/engine_link/host_handshake_held_exception.h"
#include "services/engine_link/request_refused_exception.h"
#include "services/engine_link/request_timeout_exception.h"
#include "services/engine_link/web_socket_disconnected_exception.h"
#include "services/engine_link/web_socket_not_connected_exception.h"

#include <gtest/gtest.h>

namespace {

struct ErrorCase {
    const char* name;
    // Throws the exception instead of holding it, so one table can cover different types without
    // cutting them down to their base.
    std::function<void()> raise;
    EngineError::Kind kind;
    const char* text;
};

TEST(EngineErrorTest, EachKindCarriesItsKindAndTextForm)
{
    // Some types take an optional detail that changes their text: a busy rejection names its
    // holder when given "library scan", and a held handshake says "play" in place of "a request".
    const ErrorCase cases[] = {
        {"not_connected", [] { throw WebSocketNotConnectedException(); }, EngineError::Kind::NotConnected, "WebSocket not connected"},
        {"disconnected", [] { throw WebSocketDisconnectedException(); }, EngineError::Kind::Disconnected, "WebSocket disconnected"},
        {"timed_out", [] { throw RequestTimeoutException(); }, EngineError::Kind::TimedOut, "Request timed out"},
        {"busy", [] { throw BusyRejectException(); }, EngineError::Kind::Busy, "BusyRejectException(server busy; retries exhausted)"},
        {"busy_held", [] { throw BusyRejectException(QStringLiteral("library scan")); }, EngineError::Kind::Busy,
         "BusyRejectException(server busy, held by library scan; retries exhausted)"},
        {"held", [] { throw HostHandshakeHeldException(); }, EngineError::Kind::HandshakeHeld,
         "HostHandshakeHeldException(a request was not sent: the engine build check has not passed yet)"},
        {"held_action", [] { throw HostHandshakeHeldException(QStringLiteral("play")); }, EngineError::Kind::HandshakeHeld,
         "HostHandshakeHeldException(play was not sent: the engine build check has not passed yet)"},
        {"refused", [] { throw RequestRefusedException(QStringLiteral("request_song refused for \"a\" (status: error)")); },
         EngineError::Kind::Refused, "request_song refused for \"a\" (status: error)"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.raise();
            // Reached only if raise returns. The failure isn't fatal, so the remaining rows still
            // run.
            ADD_FAILURE() << "nothing was thrown";
        } catch (const EngineError& error) {
            // Catching by reference keeps the thrown type, so these calls give its own answers. An
            // exception outside the EngineError family would pass this handler and fail the test.
            EXPECT_EQ(error.kind(), c.kind);
            // The same words must come out as a QString and as the C string of what().
            EXPECT_EQ(error.text(), QString::fromUtf8(c.text));
            EXPECT_STREQ(error.what(), c.text);
        }
    }
}

}  // namespace
