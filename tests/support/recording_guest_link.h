#pragma once

#include "models/engine/register_guest_result.h"
#include "state/guest_session_store.h"

#include <QCoroTask>
#include <QStringList>

#include <optional>

namespace TestSupport {

// A guest session's link that only records each "address:port" it dials in
// `dialled` (which must outlive it); every registration answers `answer`, and
// the engine at the other end carries `engineInstallId`.
inline GuestSessionStore::Link recordingGuestLink(QStringList& dialled, RegisterGuestResult answer = {},
                                                  std::optional<QString> engineInstallId = std::nullopt)
{
    GuestSessionStore::Link link;
    link.connect = [&dialled](QString address, int port) { dialled.append(address + u':' + QString::number(port)); };
    link.disconnect = [] {};
    link.registerGuest = [answer](RegisterGuestArgs) -> QCoro::Task<RegisterGuestResult> { co_return answer; };
    link.getPairChallenge = [](QString) -> QCoro::Task<QString> { co_return QString(); };
    link.isTimeout = [](const std::exception_ptr&) { return false; };
    link.engineInstallId = [engineInstallId]() -> QCoro::Task<std::optional<QString>> { co_return engineInstallId; };
    return link;
}

}  // namespace TestSupport
