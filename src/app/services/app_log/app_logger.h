#pragma once

#include "utils/app_log_level.h"

#include <QCoroFwd>
#include <QMetaObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppLogSink;
class ChangeNotifier;
class Clock;
class HostIdentity;
class InstallIdentity;

// The state behind the `AppLog` facade: the live session sink, the sinks of
// earlier accounts of this launch, the account binding and the error hook.
// One lives for the process; tests make their own over a temporary folder.
class AppLogger final {
public:
    using AccountIdSource = std::function<std::optional<QString>()>;
    using ErrorHook = std::function<void()>;

    static constexpr int kMaxRetiredSinks = 4;

    // `directory` is the session log folder.
    AppLogger(QString directory, Clock& clock, const InstallIdentity& installIdentity);
    ~AppLogger();
    AppLogger(const AppLogger&) = delete;
    AppLogger& operator=(const AppLogger&) = delete;

    void write(AppLogLevel level, const QString& tag, const QString& summary, const std::optional<QString>& detail);

    // Opens the first session of the process; completes when old sessions are pruned.
    QCoro::Task<void> initialize(QString installClass, QString installId);
    // Starts a new session file whenever `source` names another account after
    // `store` notifies; replaces an earlier binding.
    void bindAccountSource(ChangeNotifier* store, AccountIdSource source);
    void setErrorHook(ErrorHook hook) { _errorHook = std::move(hook); }
    // The engine identities that name the host of each record, while they live.
    void setHostIdentity(std::weak_ptr<const HostIdentity> identity) { _hostIdentity = std::move(identity); }

    // The live sink, opening an ad-hoc session when there is none.
    std::shared_ptr<AppLogSink> sink();
    // The retired sinks, oldest first, then the live one.
    std::vector<std::shared_ptr<AppLogSink>> pendingSinks();

    // Blocks until every sink of this launch has written what it was given.
    void waitForWrites();

    [[nodiscard]] const QString& directory() const { return _directory; }

private:
    std::shared_ptr<AppLogSink> makeSink(QString installClass, QString installId, QString accountId);
    std::shared_ptr<AppLogSink> openAdHocSession();
    void checkAccount();
    void rotateForAccount(const std::shared_ptr<AppLogSink>& oldSink, const QString& accountId);
    [[nodiscard]] QString hostIdFor(const QString& installClass, const QString& installId) const;
    [[nodiscard]] QString currentHostId(const AppLogSink& sink) const;

    const QString _directory;
    Clock& _clock;
    std::weak_ptr<const HostIdentity> _hostIdentity;
    const InstallIdentity& _installIdentity;
    std::shared_ptr<AppLogSink> _live;
    std::vector<std::shared_ptr<AppLogSink>> _retiredSinks;
    AccountIdSource _accountIdSource;
    QMetaObject::Connection _accountBinding;
    ErrorHook _errorHook;
};
