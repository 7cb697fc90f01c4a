#pragma once

#include <QString>

// Where a guest journey stands, in this order.
enum class GuestJoinPhase { idle, entry, discovering, connecting, registering, joined, failed };

// "GuestJoinPhase." followed by the value's name.
[[nodiscard]] QString guestJoinPhaseText(GuestJoinPhase phase);
