#pragma once

#include "utils/app_log_detail.h"

#include <QCoroFwd>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppLogSink;
class AppLogger;
class ChangeNotifier;
class HostIdentity;

// The application's one log: a static facade that appends one record per
// call to the live session file and never fails or waits for its caller.
// Known secret values in a detail are masked before anything is written.
class AppLog final {
public:
    AppLog() = delete;

    static void d(const QString& tag, const QString& summary, const AppLogDetail& detail = {});
    static void i(const QString& tag, const QString& summary, const AppLogDetail& detail = {});
    static void w(const QString& tag, const QString& summary, const AppLogDetail& detail = {});
    static void e(const QString& tag, const QString& summary, const AppLogDetail& detail = {});

    // Opens the process's first session; start-up does not wait for it.
    static QCoro::Task<void> initialize(QString installClass, QString installId);
    // Follows the signed-in account of `store`: `source` gives its user id, or none.
    static void bindAccountSource(ChangeNotifier* store, std::function<std::optional<QString>()> source);
    // Stamps each record with the host id that `identity` gives while it
    // lives; without one, the install class's sentinel id.
    static void setHostIdentity(std::weak_ptr<const HostIdentity> identity);
    // Called after each error record (the log sync wakes on it).
    static void setErrorHook(std::function<void()> hook);

    static std::shared_ptr<AppLogSink> sink();
    static std::vector<std::shared_ptr<AppLogSink>> pendingSinks();

    // The account id of a session without a signed-in account.
    [[nodiscard]] static QString sentinelAccountIdFor(const QString& installClass);
    [[nodiscard]] static QString mintSessionId();

    // The logger behind the facade; `use` routes it elsewhere (tests) and
    // answers the previous one; null restores the process's own.
    static AppLogger& logger();
    static AppLogger* use(AppLogger* logger);
};
