/*
 * Reads text values from the launch channel and can store the launch host as the server address.
 * Both readers share readLaunchText(), and applyLaunchHostIfPresent() returns a host only after
 * its save has finished.
 */
#include "services/launch/launch_host.h"

#include "platform/preference_store.h"
#include "services/discovery/server_address_settings.h"

#include <QCoroTask>

namespace {

// Parameters are taken by value so that the coroutine frame owns them while the call is pending.
QCoro::Task<std::optional<QString>> readLaunchText(MethodChannel launchChannel, QString method)
{
    const MethodCallResult result = co_await launchChannel.invoke(std::move(method));
    // The type test keeps out numbers and flags, which toString() would convert to text.
    if (!result.isSuccess() || result.value.typeId() != QMetaType::QString)
        co_return std::nullopt;
    const QString text = result.value.toString().trimmed();
    if (text.isEmpty())
        co_return std::nullopt;
    co_return text;
}

}  // namespace

QCoro::Task<std::optional<QString>> readLaunchHost(MethodChannel launchChannel)
{
    return readLaunchText(std::move(launchChannel), QStringLiteral("getLaunchHost"));
}

QCoro::Task<std::optional<QString>> readLaunchJoinSecret(MethodChannel launchChannel)
{
    return readLaunchText(std::move(launchChannel), QStringLiteral("getLaunchJoinSecret"));
}

QCoro::Task<std::optional<QString>> applyLaunchHostIfPresent(MethodChannel launchChannel,
                                                             std::shared_ptr<PreferenceStore> preferences)
{
    const std::optional<QString> host = co_await readLaunchHost(std::move(launchChannel));
    if (!host)
        co_return std::nullopt;
    // The frame's shared pointer keeps the store alive during this save.
    co_await ServerAddressSettings::saveServerAddress(*preferences, *host);
    co_return host;
}
