#pragma once

#include "widgets/overlay/overlay_action.h"

#include <optional>

class MixStore;
class OverlayHost;
class SupportServices;

// The "Send diagnostics" action of a notice in the error colour when this
// device is the host; none for a guest or without support services.
[[nodiscard]] std::optional<OverlayAction> hostDiagnosticsAction(OverlayHost& messenger, const MixStore& store,
                                                                 SupportServices* services);
