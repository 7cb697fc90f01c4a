/*
 * Offers the action to a host with support services and recolours whatever
 * sendDiagnosticsSnackBarAction supplies.
 */
#include "widgets/mix/host_diagnostics_action.h"

#include "state/mix_store.h"
#include "widgets/support/send_diagnostics_action.h"
#include "widgets/theme/theme_colors.h"

std::optional<OverlayAction> hostDiagnosticsAction(OverlayHost& messenger, const MixStore& store, SupportServices* services)
{
    if (!services || store.connectionClass() != ConnectionClass::host)
        return std::nullopt;
    std::optional<OverlayAction> action = sendDiagnosticsSnackBarAction(messenger, *services);
    // The call may itself yield no action, and that empty result is passed on unchanged.
    if (action)
        action->color = ThemeColors::kPrimaryText;  // read on the error colour
    return action;
}
