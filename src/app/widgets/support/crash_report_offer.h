#pragma once

#include "models/engine/crash_report.h"

#include <QCoroFwd>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class OverlayHost;
class SupportServices;
struct DiagnosticSendResult;

// Once per run, when this application is the host and connected, asks the
// engine for the crash reports it keeps from earlier sessions and offers to
// send them, one at a time, through banners of the page. Draws nothing of
// its own.
class CrashReportOffer final : public QObject {
    Q_OBJECT

public:
    static inline const QString kOfferKey = QStringLiteral("crash_report_offer_banner");
    static inline const QString kFailedKey = QStringLiteral("crash_report_offer_failed_banner");

    CrashReportOffer(SupportServices& services, OverlayHost& messenger, QObject* parent = nullptr);

    [[nodiscard]] const QList<CrashReport>& pending() const { return _pending; }

private:
    void check();
    QCoro::Task<void> ask();
    QCoro::Task<void> send();
    QCoro::Task<void> dismissFailed();
    void dismissOffer();
    void later();
    void showOfferBanner(const std::optional<QString>& note);
    void showFailedBanner(const DiagnosticSendResult& result);
    QCoro::Task<void> discardQuietly(QList<CrashReport> reports);
    void start(QCoro::Task<void> work, const QString& what);

    SupportServices& _services;
    QPointer<OverlayHost> _messenger;
    QList<CrashReport> _pending;
    bool _sending = false;
};
