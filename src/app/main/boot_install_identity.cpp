/*
 * Awaits the identity's load inside a try block and turns either outcome into one
 * InstallIdentityBoot value, so the caller has no exception to handle. On success the id and class
 * are read from the loaded identity; on failure they are the minted substitutes, and the failure
 * text travels with them.
 */
#include "main/boot_install_identity.h"

#include "platform/debug_console.h"
#include "services/identity/install_identity.h"
#include "services/identity/install_ids.h"

#include <exception>
#include <QCoroTask>

QCoro::Task<InstallIdentityBoot> bootInstallIdentity(InstallIdentity& identity, PreferenceStore& store,
                                                     const MethodChannel& launchChannel, QStringList arguments)
{
    // Declared outside the try block, because both handlers fill it and the log line and result
    // below them read it.
    QString failure;
    try {
        co_await identity.load(store, launchChannel, std::move(arguments));
        co_return InstallIdentityBoot{identity.installId(), identity.installClass(), std::nullopt, std::nullopt};
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    DebugConsole::print(QStringLiteral("InstallIdentity.load() failed (%1) — booting with an UNPERSISTED process-local "
                                       "identity; this session is not attributable to an install")
                            .arg(failure));
    co_return InstallIdentityBoot{mintUnpersistedInstallId(), InstallClasses::kUnpersisted, failure, QString()};
}
