/*
 * Words the error for a request the engine kept refusing, naming the holder only when known.
 */
#include "services/engine_link/busy_reject_exception.h"

namespace {

QString busyText(const std::optional<QString>& heldBy)
{
    QString text = QStringLiteral("BusyRejectException(server busy");
    if (heldBy)
        text += QStringLiteral(", held by ") + *heldBy;
    return text + QStringLiteral("; retries exhausted)");
}

}  // namespace

// The base is built first, so `heldBy` is read before it is moved.
BusyRejectException::BusyRejectException(std::optional<QString> heldBy)
    : EngineError(Kind::Busy, busyText(heldBy))
    , _heldBy(std::move(heldBy))
{
}
