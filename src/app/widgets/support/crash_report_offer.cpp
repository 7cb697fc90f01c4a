/*
 * Offers the host the crash reports that the engine lists, and sends or discards them through
 * banners. A check runs once at the start and on each connection change, until one finds a
 * connected host and asks for the list. The reports then wait in _pending and are sent one at a
 * time from the front; after a success or a dismissed failure, the banner returns for those that
 * remain. Banner actions and coroutines hold weak pointers to this object, while the services are
 * held by reference and must outlive it.
 */
#include "widgets/support/crash_report_offer.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "services/diagnostics/diagnostic_send.h"
#include "services/support/support_services.h"
#include "state/mix_store.h"
#include "utils/detached_task.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/support/send_diagnostics_action.h"

#include <QMetaObject>
#include <QStringList>
#include <QCoroTask>

CrashReportOffer::CrashReportOffer(SupportServices& services, OverlayHost& messenger, QObject* parent)
    : QObject(parent)
    , _services(services)
    , _messenger(&messenger)
{
    connect(&services.mixStore(), &MixStore::connectionChanged, this, &CrashReportOffer::check);
    // Covers a link that is already up, for which no change signal may come. Queued, it runs from
    // the event loop, after the constructor has returned.
    QMetaObject::invokeMethod(this, &CrashReportOffer::check, Qt::QueuedConnection);
}

void CrashReportOffer::check()
{
    if (_services.crashOfferAsked() || !_services.isHost())
        return;
    if (_services.mixStore().wsStatus() != MixStore::kStatusConnected)
        return;
    // Marked before the request goes out, so a connection change during the wait can't start a
    // second one. The mark is kept in the services, so it outlasts this object.
    _services.markCrashOfferAsked();
    start(ask(), QStringLiteral("list crash reports"));
}

QCoro::Task<> CrashReportOffer::ask()
{
    QPointer<CrashReportOffer> self(this);
    const EngineResult<QList<CrashReport>> reports = co_await _services.requests().listCrashReports();
    if (!reports.ok())
        co_return;  // nothing to offer this run
    if (!self || reports->isEmpty())
        co_return;
    _pending = *reports;
    showOfferBanner(std::nullopt);
}

void CrashReportOffer::showOfferBanner(const std::optional<QString>& note)
{
    if (!_messenger)
        return;
    QString text = _pending.size() == 1 ? QStringLiteral("A crash report from your last session is ready to send.")
                                        : ProductCopy::crashReportOfferMany(QString::number(_pending.size()));
    // The note goes in front of the usual offer, as when a send found another upload running.
    if (note)
        text = *note + u' ' + text;
    // The banner is handed to the overlay host and its buttons may be pressed after this object
    // has gone, so each action tests the pointer first.
    QPointer<CrashReportOffer> self(this);
    Banner banner;
    banner.message = text;
    banner.key = kOfferKey;
    banner.icon = ThemeIcon::bugReport;
    banner.actions = {
        {QStringLiteral("Send"), QStringLiteral("crash_report_offer_send"), Palette::kAccent,
         [self] {
             if (self)
                 self->start(self->send(), QStringLiteral("send crash report"));
         }},
        {QStringLiteral("Dismiss"), QStringLiteral("crash_report_offer_dismiss"), Palette::kAccent,
         [self] {
             if (self)
                 self->dismissOffer();
         }},
    };
    _messenger->showBanner(std::move(banner));
}

void CrashReportOffer::showFailedBanner(const DiagnosticSendResult& result)
{
    if (!_messenger)
        return;
    // The count includes the report that failed, so the text for many is given one less: with 3
    // waiting it gets 2.
    const qsizetype waiting = _pending.size();
    QString first = QStringLiteral("Couldn't send the crash report.");
    if (waiting == 2)
        first = ProductCopy::crashReportFailedOneOther();
    else if (waiting > 2)
        first = ProductCopy::crashReportFailedMany(QString::number(waiting - 1));
    QString second = result.message;
    // These two codes replace the result's own message; any other code keeps it.
    if (result.code == QStringLiteral("bundle_missing"))
        second = QStringLiteral("The report is no longer on this computer.");
    else if (result.code == QStringLiteral("no_core_server"))
        second = QStringLiteral("This copy of Quorbel can't send reports.");

    QPointer<CrashReportOffer> self(this);
    Banner banner;
    banner.message = first + u' ' + second;
    banner.key = kFailedKey;
    banner.icon = ThemeIcon::error;
    banner.iconColor = Palette::kFailureSnackBar;
    // A terminal result offers to drop the report in place of a retry. Later is offered in both
    // cases.
    if (result.terminal()) {
        banner.actions.append({QStringLiteral("Dismiss"), QStringLiteral("crash_report_offer_failed_dismiss"), Palette::kAccent, [self] {
                                   if (self)
                                       self->start(self->dismissFailed(), QStringLiteral("dismiss crash report"));
                               }});
    } else {
        banner.actions.append({QStringLiteral("Try again"), QStringLiteral("crash_report_offer_retry"), Palette::kAccent, [self] {
                                   if (self)
                                       self->start(self->send(), QStringLiteral("send crash report"));
                               }});
    }
    banner.actions.append({QStringLiteral("Later"), QStringLiteral("crash_report_offer_later"), Palette::kAccent, [self] {
                               if (self)
                                   self->later();
                           }});
    _messenger->showBanner(std::move(banner));
}

// Sends the first waiting report. The banner is hidden before the checks, so a press with nothing
// waiting, or during another send, still closes it.
QCoro::Task<> CrashReportOffer::send()
{
    QPointer<CrashReportOffer> self(this);
    if (_messenger)
        _messenger->hideCurrentBanner();
    if (_pending.isEmpty() || _sending)
        co_return;
    _sending = true;
    SupportServices* services = &_services;
    const QString path = _pending.first().path();
    std::optional<DiagnosticSendResult> result;
    // Built before the wait: a temporary inside a co_await expression is not safe with this compiler.
    DiagnosticSendOperation sendReport = [services, path] { return buildAndSendDiagnostics(services->sendOptions(path)); };
    try {
        result = co_await sendDiagnosticsAndReport(_messenger, services, std::move(sendReport));
    } catch (...) {
        // Without this reset an exception would leave _sending set, and later sends would return
        // early.
        if (self)
            _sending = false;
        throw;
    }
    if (!self)
        co_return;
    _sending = false;
    // No result means the send didn't run. Nothing has left _pending, so the same offer is shown
    // again with a note.
    if (!result) {
        showOfferBanner(QStringLiteral("Another upload is running."));
    } else if (result->ok()) {
        // With a, b and c waiting, a is discarded once sent, then b and c become the waiting list
        // and are offered as two. The list is replaced only after the discard has been waited for.
        const QList<CrashReport> rest = _pending.mid(1);
        QList<CrashReport> sent = _pending.mid(0, 1);
        co_await discardQuietly(std::move(sent));
        if (!self)
            co_return;
        _pending = rest;
        if (!_pending.isEmpty())
            showOfferBanner(std::nullopt);
    } else {
        showFailedBanner(*result);
    }
}

void CrashReportOffer::dismissOffer()
{
    if (_messenger)
        _messenger->hideCurrentBanner();
    // Discards all the waiting reports at once. The exchange empties _pending immediately, so a
    // later send finds nothing.
    start(discardQuietly(std::exchange(_pending, {})), QStringLiteral("discard crash reports"));
}

void CrashReportOffer::later()
{
    if (_messenger)
        _messenger->hideCurrentBanner();
    _pending.clear();  // the engine keeps them for the next run
}

// Drops only the report that failed, which is the first, and offers the rest again. It leaves the
// list before the wait, so it can't be picked up by a send in the meantime.
QCoro::Task<> CrashReportOffer::dismissFailed()
{
    QPointer<CrashReportOffer> self(this);
    if (_messenger)
        _messenger->hideCurrentBanner();
    if (_pending.isEmpty())
        co_return;
    QList<CrashReport> first = _pending.mid(0, 1);
    _pending.removeFirst();
    co_await discardQuietly(std::move(first));
    if (self && !_pending.isEmpty())
        showOfferBanner(std::nullopt);
}

// Takes the list by value, so the reports live in the coroutine frame whatever happens to
// _pending. An empty list sends no request.
QCoro::Task<> CrashReportOffer::discardQuietly(QList<CrashReport> reports)
{
    if (reports.isEmpty())
        co_return;
    QStringList paths;
    for (const CrashReport& report : reports)
        paths.append(report.path());
    // A report not discarded is offered again on a later run.
    (void)co_await _services.requests().discardCrashReports(paths);
}

void CrashReportOffer::start(QCoro::Task<> work, const QString& what)
{
    startDetached(std::move(work), QStringLiteral("crash-report"), what);
}
