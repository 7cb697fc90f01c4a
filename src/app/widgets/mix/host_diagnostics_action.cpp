#include "widgets/mix/host_diagnostics_action.h"

#include "state/mix_store.h"
#include "widgets/support/send_diagnostics_action.h"

std::optional<OverlayAction> hostDiagnosticsAction(OverlayHost& messenger, const MixStore& store, SupportServices* services)
{
    if (!services || store.connectionClass() != ConnectionClass::host)
        return std::nullopt;
    return sendDiagnosticsSnackBarAction(messenger, *services);
}
