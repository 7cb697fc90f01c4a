/*
 * Asks the launch channel for its flags and reduces the answer to true, false or none. A missing
 * handler and an absent or null flag give none silently, while a channel error or a flag of
 * another type is also logged.
 */
#include "services/identity/launch_flags.h"

#include "platform/debug_console.h"
#include "platform/variant_type_name.h"

#include <QVariantMap>
#include <QCoroTask>

QCoro::Task<std::optional<bool>> readLaunchSyntheticInstall(const MethodChannel& launchChannel)
{
    const MethodCallResult result = co_await launchChannel.invoke(QStringLiteral("getLaunchFlags"));
    if (result.isNotImplemented())
        co_return std::nullopt;
    if (result.isError()) {
        const QString error = result.errorMessage.isEmpty() ? result.errorCode
                                                            : result.errorCode + QStringLiteral(": ") + result.errorMessage;
        DebugConsole::print(QStringLiteral("InstallIdentity: getLaunchFlags failed (%1) — treating the launch as unmarked")
                                .arg(error));
        co_return std::nullopt;
    }
    // A reply that cannot convert to a map becomes an empty one and so ends as an absent flag.
    const QVariantMap flags = result.value.toMap();
    const auto it = flags.constFind(QStringLiteral("synthetic_install"));
    if (it == flags.cend() || it->isNull())
        co_return std::nullopt;
    // The type is tested first because toBool() would also turn a number such as 1 into true.
    if (it->typeId() == QMetaType::Bool)
        co_return it->toBool();
    DebugConsole::print(
        QStringLiteral("InstallIdentity: getLaunchFlags returned a non-boolean `synthetic_install` (%1) — ignored")
            .arg(variantTypeName(*it)));
    co_return std::nullopt;
}
