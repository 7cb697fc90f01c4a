/*
 * Loads the library, resolves its attach symbol and calls it with the host's context. Each step
 * returns its error text at once, so a later one runs only when those before it worked.
 */
#include "app_library_loader.h"

#include "main/app_entry_point.h"

#include <QCoreApplication>
#include <QDir>

QString AppLibraryLoader::defaultLibraryPath()
{
    const QString fromEnvironment = qEnvironmentVariable("QUORBEL_APP_LIBRARY");
    // A variable that is set but empty counts as unset.
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libquorbel_app_library.so"));
}

QString AppLibraryLoader::attach(const QString& libraryPath, QMainWindow* window, MethodChannelMessenger* messenger)
{
    _library = std::make_unique<QLibrary>(libraryPath);
    if (!_library->load())
        return _library->errorString();
    const auto attachFunction = reinterpret_cast<QuorbelAttachFunction>(_library->resolve(kQuorbelAttachSymbol));
    if (!attachFunction)
        return _library->errorString();
    // The library receives the address of `_eventErrorHook`, so it can fill in the hook during the
    // call.
    const QuorbelHostContext context{kQuorbelHostAbiVersion, window, messenger, &_eventErrorHook};
    if (attachFunction(&context) != 0)
        return QStringLiteral("the application library refused the host window");
    return {};
}
