#include "main/app_entry_point.h"

#include "main/app_startup.h"
#include "widgets/theme/app_theme.h"

#include <QMainWindow>

extern "C" Q_DECL_EXPORT int quorbel_app_attach(const QuorbelHostContext* context)
{
    if (!context || context->abiVersion != kQuorbelHostAbiVersion || !context->window)
        return 1;
    AppTheme::apply();
    // The start-up belongs to the window and ends with it.
    auto* startup = new AppStartup(context->window, context->messenger, context->window);
    startup->start();
    return 0;
}
