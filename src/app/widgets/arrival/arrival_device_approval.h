#pragma once

#include "state/guests/guest_journey_pairer.h"

#include <functional>

class GuestSessionStore;
class ProviderRegistry;
class QWidget;
struct DeviceApproval;

// Makes the page on which this device approves the pending sign-in of
// another computer; `onDone` runs when the user closes it. Replaceable, so
// that a test or a shot can build the page on stand-ins.
using DeviceApprovalScreenBuilder =
    std::function<QWidget*(const ProviderRegistry& providers, const DeviceApproval& approval, std::function<void()> onDone)>;

// The device approval page on the application's stores: the account store,
// the accounts service of this build, a LAN browse for the presence check,
// and the guest journey for the pairing.
extern DeviceApprovalScreenBuilder deviceApprovalScreenBuilder;

// The guest session's join by link, read back once the journey ended; none
// when there is no guest session store.
[[nodiscard]] SubmitJoinLink joinThroughGuestSession(GuestSessionStore* guests);
