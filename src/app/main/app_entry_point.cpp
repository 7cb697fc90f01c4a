#include "main/app_entry_point.h"

#include "main/app_error_hooks.h"
#include "main/app_startup.h"
#include "platform/allocator_policy.h"
#include "utils/logged_failure.h"
#include "widgets/theme/app_theme.h"

#include <QMainWindow>

#include <exception>

namespace {

void recordEventError(const char* what) noexcept
{
    try {
        AppErrorHooks::recordEventHandlerError(QString::fromUtf8(what ? what : ""));
    } catch (...) {
        // Nothing may be thrown back into the host's event dispatch.
    }
}

}  // namespace

extern "C" Q_DECL_EXPORT int quorbel_app_attach(const QuorbelHostContext* context)
{
    if (!context || context->abiVersion != kQuorbelHostAbiVersion || !context->window)
        return 1;
    // Nothing may be thrown across the library boundary into the host.
    try {
        if (context->eventErrorHook)
            *context->eventErrorHook = recordEventError;
        AllocatorPolicy::keepLargeBlocksMapped();
        AppTheme::apply();
        // The start-up belongs to the window and ends with it.
        auto* startup = new AppStartup(context->window, context->messenger, context->window);
        startup->start();
    } catch (...) {
        logFailure(QStringLiteral("startup"), QStringLiteral("attaching to the host window"), std::current_exception());
        return 1;
    }
    return 0;
}
