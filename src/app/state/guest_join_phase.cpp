/*
 * Names a phase by using its value as index, so the array must follow the enum's order.
 */
#include "state/guest_join_phase.h"

#include <array>

QString guestJoinPhaseText(GuestJoinPhase phase)
{
    static constexpr std::array kNames{"idle", "entry", "discovering", "connecting", "registering", "joined", "failed"};
    return QStringLiteral("GuestJoinPhase.") + QString::fromLatin1(kNames.at(std::size_t(phase)));
}
