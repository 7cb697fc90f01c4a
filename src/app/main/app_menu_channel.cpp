/*
 * Handles calls on the application menu channel and builds the feedback dialog they open. The
 * handler is installed with a guarded pointer and a lookup function instead of the services
 * themselves, and each call checks what exists at that moment before it shows anything.
 */
#include "main/app_menu_channel.h"

#include "platform/method_channel.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/support/feedback_row.h"

namespace AppMenuChannel {

void installAppMenuHandler(const MethodChannel& channel, QPointer<OverlayHost> navigator,
                           std::function<SupportServices*()> services)
{
    channel.setMethodCallHandler([navigator, services = std::move(services)](
                                     const QString& method, const QVariant&, MethodChannelMessenger::Reply reply) {
        if (method != QStringLiteral("sendFeedback")) {
            reply(MethodCallResult::notImplemented(QStringLiteral("app_menu: unknown method ") + method));
            return;
        }
        // Looked up on every call, since the services may be published only after the handler is
        // installed.
        SupportServices* support = services ? services() : nullptr;
        if (!navigator || !support) {
            // A regular answer, not an error: the method is known but cannot be carried out now.
            reply(MethodCallResult::success(false));
            return;
        }
        showFeedbackDialog(*navigator, *support);
        reply(MethodCallResult::success(true));
    });
}

OverlayDialog* showFeedbackDialog(OverlayHost& navigator, SupportServices& services)
{
    auto* dialog = new OverlayDialog(QStringLiteral("app-menu-feedback-dialog"));
    dialog->setTitle(QStringLiteral("Send feedback"));
    dialog->setContent(new FeedbackRow(services, std::nullopt));
    dialog->addCloseAction(QStringLiteral("Close"), QStringLiteral("app-menu-feedback-close"));
    navigator.showDialog(dialog);
    return dialog;
}

}  // namespace AppMenuChannel
