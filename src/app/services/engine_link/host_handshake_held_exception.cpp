/*
 * Turns a held-back request into an engine error.
 */
#include "services/engine_link/host_handshake_held_exception.h"

namespace {

QString heldText(const std::optional<QString>& action)
{
    return QStringLiteral("HostHandshakeHeldException(") + action.value_or(QStringLiteral("a request"))
        + QStringLiteral(" was not sent: the engine build check has not passed yet)");
}

}  // namespace

// The base class is initialised before `_action`, so the text is built while `action` still holds
// its value.
HostHandshakeHeldException::HostHandshakeHeldException(std::optional<QString> action)
    : EngineError(Kind::HandshakeHeld, heldText(action))
    , _action(std::move(action))
{
}
