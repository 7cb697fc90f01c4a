#pragma once

#include <QPointer>

#include <functional>

class MethodChannel;
class OverlayHost;
class OverlayDialog;
class SupportServices;

namespace AppMenuChannel {
// Answers the host's application menu: "sendFeedback" opens the feedback
// dialog over `navigator` and answers true, or answers false when there is
// no page to open it on or `services` has none yet (start-up still running).
// Any other method answers "not implemented" with a message naming it.
void installAppMenuHandler(const MethodChannel& channel, QPointer<OverlayHost> navigator,
                           std::function<SupportServices*()> services);

// The "Send feedback" dialog: one feedback note without a reference code,
// and "Close". A guest sees only the title and "Close".
OverlayDialog* showFeedbackDialog(OverlayHost& navigator, SupportServices& services);
}  // namespace AppMenuChannel
