/*
 * Builds the host's objects, attaches the application library inside installApplication(), and
 * enters the event loop only when that gave no error text. Destruction runs in reverse order, so
 * the window goes before the messenger and the store it points to.
 */
#include "app_library_loader.h"
#include "host_application.h"
#include "host_main_window.h"
#include "platform/local_method_channel_messenger.h"
#include "platform/system_secure_store.h"

#include <QMessageBox>

int main(int argc, char* argv[])
{
    HostApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quorbel"));
    QApplication::setApplicationName(QStringLiteral("Quorbel"));
    QApplication::setQuitOnLastWindowClosed(true);

    // Made first, so it outlives the window whose token vault answers from it.
    SystemSecureStore secrets;
    LocalMethodChannelMessenger messenger;
    HostMainWindow window(&messenger, &secrets);
    AppLibraryLoader loader;
    QString failure;
    // The set-up runs before installApplication() returns, so `failure` is settled when the next
    // line reads it.
    window.installApplication([&] { failure = loader.attach(AppLibraryLoader::defaultLibraryPath(), &window, &messenger); });
    if (!failure.isEmpty()) {
        QMessageBox::critical(nullptr, QStringLiteral("Quorbel"),
                              QStringLiteral("The application could not start: %1").arg(failure));
        return 1;
    }
    // Reads the hook at each report instead of once, so a null hook is skipped rather than called.
    application.setEventErrorSink([&loader](const char* what) {
        if (const QuorbelEventErrorHook hook = loader.eventErrorHook())
            hook(what);
    });
    window.show();
    return application.exec();
}
