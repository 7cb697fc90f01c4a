/*
 * Routes log records to the sink of the current session and changes sinks when the account
 * changes. write() shortens and masks the text, queues it on the live sink, then calls the error
 * hook for error records. A session comes from initialize(), from an account change seen by
 * checkAccount(), or, if something needs a sink before either, from openAdHocSession(). Sinks left
 * behind by an account change are kept in _retiredSinks, so that pendingSinks() can still offer
 * their files ahead of the live one. Failures caught here are printed to the console, not logged.
 */
#include "services/app_log/app_logger.h"

#include "constants/build_settings.h"
#include "platform/clock.h"
#include "platform/debug_console.h"
#include "services/app_log/app_log_sink.h"
#include "services/discovery/host_identity.h"
#include "services/identity/install_identity.h"
#include "state/change_notifier.h"
#include "utils/app_log.h"
#include "utils/logged_failure.h"
#include "utils/log_field_cap.h"
#include "utils/secret_redaction.h"

#include <QCoroFuture>
#include <QSysInfo>

#include <exception>

namespace {

const QString kPlatform = QStringLiteral("linux");
const QString kUnknown = QStringLiteral("unknown");
const QString kAccountSwitchTag = QStringLiteral("account-switch");

QString operatingSystemVersion()
{
    const QString version = QSysInfo::prettyProductName();
    if (version.isEmpty()) {
        DebugConsole::print(QStringLiteral("AppLog: operatingSystemVersion unavailable (the system gives no name)"));
        return kUnknown;
    }
    return version;
}

}  // namespace

AppLogger::AppLogger(QString directory, Clock& clock, const InstallIdentity& installIdentity)
    : _directory(std::move(directory))
    , _clock(clock)
    , _installIdentity(installIdentity)
{
}

// The connection made in bindAccountSource() has no receiver object and its lambda captures this,
// so Qt would not drop it by itself; a later notification would reach a destroyed logger.
AppLogger::~AppLogger()
{
    QObject::disconnect(_accountBinding);
}

// The identity is held weakly. Once it is gone, or before it is set, the id is derived from the
// install class alone and installId is not used.
QString AppLogger::hostIdFor(const QString& installClass, const QString& installId) const
{
    if (const std::shared_ptr<const HostIdentity> identity = _hostIdentity.lock())
        return identity->hostIdFor(installClass, installId);
    return HostIdentity::untargetedHostIdFor(installClass);
}

// Worked out anew for each record, since the identity may be set or go away after the sink's
// constant header was made.
QString AppLogger::currentHostId(const AppLogSink& sink) const
{
    return hostIdFor(sink.header().installClass, sink.header().installId);
}

std::shared_ptr<AppLogSink> AppLogger::makeSink(QString installClass, QString installId, QString accountId)
{
    // Must come before the header is built, which moves both strings away.
    QString hostId = hostIdFor(installClass, installId);
    AppLogSessionHeader header{AppLog::mintSessionId(),
                               QString::fromLatin1(BuildSettings::kReleaseVersion),
                               kPlatform,
                               operatingSystemVersion(),
                               std::move(installId),
                               std::move(installClass),
                               std::move(hostId),
                               std::move(accountId)};
    return std::make_shared<AppLogSink>(std::move(header), AppLogSink::kDefaultMaxFileBytes, _directory, _clock);
}

// The hook runs only after the record was handed to the sink; if that throws, the method returns
// without calling it. A hook failure goes to the console, because writing it as an error record
// would call the hook again.
void AppLogger::write(AppLogLevel level, const QString& tag, const QString& summary,
                      const std::optional<QString>& detail)
{
    try {
        // Cut before masking, so a huge text costs no more than a short one.
        const std::optional<QString> encoded =
            detail ? std::optional<QString>(SecretRedaction::redactText(LogFieldCap::cut(*detail))) : std::nullopt;
        const std::shared_ptr<AppLogSink> live = sink();
        live->append(appLogLevelName(level), tag, LogFieldCap::cut(summary), encoded,
                     currentHostId(*live));
    } catch (const std::exception& error) {
        DebugConsole::print(QStringLiteral("AppLog: could not write a record (%1)").arg(QString::fromUtf8(error.what())));
        return;
    }
    if (level != AppLogLevel::error || !_errorHook)
        return;
    try {
        _errorHook();
    } catch (const std::exception& error) {
        DebugConsole::print(
            QStringLiteral("AppLog: onErrorRecorded hook threw (%1) — ignored").arg(QString::fromUtf8(error.what())));
    } catch (...) {
        DebugConsole::print(QStringLiteral("AppLog: onErrorRecorded hook threw (unknown error) — ignored"));
    }
}

std::shared_ptr<AppLogSink> AppLogger::sink()
{
    if (!_live)
        _live = openAdHocSession();
    return _live;
}

// Works on a copy of the retired list and goes through sink(), so asking may open an ad-hoc
// session. The result has at least one entry, and exactly one when no sink is retired.
std::vector<std::shared_ptr<AppLogSink>> AppLogger::pendingSinks()
{
    std::vector<std::shared_ptr<AppLogSink>> sinks = _retiredSinks;
    sinks.push_back(sink());
    return sinks;
}

std::shared_ptr<AppLogSink> AppLogger::openAdHocSession()
{
    DebugConsole::print(QStringLiteral("AppLog: logging before initialize() — minting an ad-hoc session (records still "
                                       "persist; check main() ordering)"));
    QString installId = kUnknown;
    QString installClass = kUnknown;
    if (_installIdentity.isLoaded()) {
        installId = _installIdentity.installId();
        installClass = _installIdentity.installClass();
    } else {
        DebugConsole::print(QStringLiteral("AppLog: install identity not loaded yet — stamping \"unknown\" in this "
                                           "session header (check main() ordering: InstallIdentity.load() runs before "
                                           "AppLog.initialize)"));
    }
    // Taken before the next line moves installClass away. With no identity loaded, the sentinel is
    // the one for the class "unknown".
    const QString accountId = AppLog::sentinelAccountIdFor(installClass);
    std::shared_ptr<AppLogSink> adHoc = makeSink(std::move(installClass), std::move(installId), accountId);
    adHoc->pruneOldSessions();
    return adHoc;
}

QCoro::Task<> AppLogger::initialize(QString installClass, QString installId)
{
    const QString accountId = AppLog::sentinelAccountIdFor(installClass);
    // An ad-hoc sink that was live is dropped, not retired: its file stays on
    // disk for pruning and the diagnostics, but the sync is never offered it.
    _live = makeSink(std::move(installClass), std::move(installId), accountId);
    // The new sink is already live at this point, so records written while pruning runs go to the
    // new session.
    QFuture<void> pruned = _live->pruneOldSessions();
    co_await pruned;
}

// Without a store the source is read just once, by the call at the end. That call also picks up an
// account that was set before the binding, for which no notification would come.
void AppLogger::bindAccountSource(ChangeNotifier* store, AccountIdSource source)
{
    QObject::disconnect(_accountBinding);
    _accountIdSource = std::move(source);
    if (store)
        _accountBinding = QObject::connect(store, &ChangeNotifier::changed, [this] {
            runLoggingFailure(QStringLiteral("account-switch"), QStringLiteral("following the account"),
                              [this] { checkAccount(); });
        });
    checkAccount();
}

void AppLogger::checkAccount()
{
    if (!_accountIdSource)
        return;
    std::optional<QString> userId;
    try {
        userId = _accountIdSource();
    } catch (const std::exception& error) {
        // Reading a throw as "no account" would start a new file under the sentinel id, so the
        // current session is kept instead.
        DebugConsole::print(QStringLiteral("AppLog: the account source threw while reading the user id (%1) — keeping "
                                           "the current session file")
                                .arg(QString::fromUtf8(error.what())));
        return;
    }
    const std::shared_ptr<AppLogSink> live = sink();
    // No user id means the sentinel of the live session's install class. A session opened under
    // that sentinel therefore stays while there is no account, rotates when the source first
    // answers "u1", and stays again on further notifications with "u1".
    const QString accountId = userId.value_or(AppLog::sentinelAccountIdFor(live->header().installClass));
    if (accountId != live->header().accountId)
        rotateForAccount(live, accountId);
}

// Reads oldSink again after _live has been replaced, so the caller must pass its own pointer, as
// checkAccount() does, and not _live itself.
void AppLogger::rotateForAccount(const std::shared_ptr<AppLogSink>& oldSink, const QString& accountId)
{
    const QString line = QStringLiteral("[account-switch] %1 -> %2").arg(oldSink->header().accountId, accountId);
    const QString hostId = currentHostId(*oldSink);
    // A session without records is neither closed with a line nor retired, as it has nothing for
    // the sync to send.
    if (oldSink->hasAppended()) {
        oldSink->append(appLogLevelName(AppLogLevel::info), kAccountSwitchTag,
                        line + QStringLiteral("; this session file ends here"), std::nullopt, hostId);
        _retiredSinks.push_back(oldSink);
    }
    // With a limit of 4, retiring a fifth sink removes the oldest. Only the pointer is dropped
    // here; the file is not touched.
    while (int(_retiredSinks.size()) > kMaxRetiredSinks) {
        DebugConsole::print(QStringLiteral("AppLog: %1 retired session files this launch — %2 stops being offered to "
                                           "the sync (its tail still rides the diagnostic bundle)")
                                .arg(_retiredSinks.size())
                                .arg(_retiredSinks.front()->fileName()));
        _retiredSinks.erase(_retiredSinks.begin());
    }
    // The new header gets the host id worked out just now, not the one stored in the old header,
    // and a fresh session id, which leads to a new file name.
    const AppLogSessionHeader header = oldSink->header().forAccount(accountId, hostId, AppLog::mintSessionId());
    _live = std::make_shared<AppLogSink>(header, AppLogSink::kDefaultMaxFileBytes, _directory, _clock);
    _live->append(appLogLevelName(AppLogLevel::info), kAccountSwitchTag,
                  line + QStringLiteral("; continues ") + oldSink->fileName(), std::nullopt, hostId);
    _live->pruneOldSessions();
}

// Looks at _live directly, not through sink(), so that waiting does not open an ad-hoc session.
void AppLogger::waitForWrites()
{
    for (const std::shared_ptr<AppLogSink>& sink : _retiredSinks)
        sink->waitForQueue();
    if (_live)
        _live->waitForQueue();
}
