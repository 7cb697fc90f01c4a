/*
 * Asks the launch channel about tips and accepts a boolean alone, since toBool() would also
 * convert numbers and text.
 */
#include "services/launch/launch_tips_enabled.h"
#include <QCoroTask>

QCoro::Task<std::optional<bool>> readLaunchTipsEnabled(MethodChannel launchChannel)
{
    const MethodCallResult result = co_await launchChannel.invoke(QStringLiteral("getLaunchTipsEnabled"));
    if (!result.isSuccess() || result.value.typeId() != QMetaType::Bool)
        co_return std::nullopt;
    co_return result.value.toBool();
}
