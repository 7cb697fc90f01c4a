#pragma once

#include <QPointer>

class MethodChannel;
class OverlayHost;
class OverlayDialog;
class SupportServices;

namespace AppMenuChannel {
// Answers the host's application menu: "sendFeedback" opens the feedback
// dialog over `navigator` and answers true, or answers false when there is
// no page to open it on. The services outlive the channel's handler.
void installAppMenuHandler(const MethodChannel& channel, QPointer<OverlayHost> navigator, SupportServices& services);

// The "Send feedback" dialog: one feedback note without a reference code,
// and "Close". A guest sees only the title and "Close".
OverlayDialog* showFeedbackDialog(OverlayHost& navigator, SupportServices& services);
}  // namespace AppMenuChannel
