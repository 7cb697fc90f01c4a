/*
 * Forwards the static log interface to one AppLogger. That is the logger set through use(), or
 * else a process-wide one built on first need. The target is looked up on every call, so a source,
 * identity or hook goes to the logger current at that moment and does not follow a later switch.
 */
#include "utils/app_log.h"

#include "platform/clock.h"
#include "services/app_log/app_logger.h"
#include "services/identity/install_identity.h"
#include "services/identity/install_ids.h"

#include <QStandardPaths>
#include <QCoroTask>

namespace {

AppLogger& processLogger()
{
    // Built once, on the first call that finds no routed logger. The folder is fixed then, so the
    // application's name and organization, which Qt puts in this path, must be set before that.
    static AppLogger logger(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/app_log"),
                            Clock::system(), InstallIdentity::instance());
    return logger;
}

AppLogger*& routedLogger()
{
    static AppLogger* logger = nullptr;
    return logger;
}

}  // namespace

AppLogger& AppLog::logger()
{
    AppLogger* routed = routedLogger();
    return routed ? *routed : processLogger();
}

AppLogger* AppLog::use(AppLogger* logger)
{
    // Returns the previous logger so that a caller can restore it; null goes back to the process
    // logger. Ownership is not taken: the logger must outlive its time as the target.
    return std::exchange(routedLogger(), logger);
}

void AppLog::d(const QString& tag, const QString& summary, const AppLogDetail& detail)
{
    logger().write(AppLogLevel::debug, tag, summary, detail.text());
}

void AppLog::i(const QString& tag, const QString& summary, const AppLogDetail& detail)
{
    logger().write(AppLogLevel::info, tag, summary, detail.text());
}

void AppLog::w(const QString& tag, const QString& summary, const AppLogDetail& detail)
{
    logger().write(AppLogLevel::warn, tag, summary, detail.text());
}

void AppLog::e(const QString& tag, const QString& summary, const AppLogDetail& detail)
{
    logger().write(AppLogLevel::error, tag, summary, detail.text());
}

QCoro::Task<> AppLog::initialize(QString installClass, QString installId)
{
    return logger().initialize(std::move(installClass), std::move(installId));
}

void AppLog::bindAccountSource(ChangeNotifier* store, std::function<std::optional<QString>()> source)
{
    logger().bindAccountSource(store, std::move(source));
}

void AppLog::setHostIdentity(std::weak_ptr<const HostIdentity> identity)
{
    logger().setHostIdentity(std::move(identity));
}

void AppLog::setErrorHook(std::function<void()> hook)
{
    logger().setErrorHook(std::move(hook));
}

std::shared_ptr<AppLogSink> AppLog::sink()
{
    return logger().sink();
}

std::vector<std::shared_ptr<AppLogSink>> AppLog::pendingSinks()
{
    return logger().pendingSinks();
}

QString AppLog::sentinelAccountIdFor(const QString& installClass)
{
    // Only a stored install class has a sentinel id of its own; others share "unknown".
    if (isStoredInstallClass(installClass))
        return installSentinelAccountId(installClass);
    return QStringLiteral("unknown");
}

QString AppLog::mintSessionId()
{
    return rawUuid4();
}
