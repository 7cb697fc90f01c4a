#pragma once

#include "platform/clock.h"
#include "platform/service_browser.h"
#include "services/discovery/discovered_join_host.h"

#include <QCoroFwd>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

// A browse for the engine with one install id, delivering each matching
// host once, as it is found, to the one listener of its signals. Nothing
// happens until `listen`; it then runs until its time-out, a failed start or
// `cancel`, and shuts down exactly once, with `closed` as its last signal.
class JoinHostWatch final : public QObject {
    Q_OBJECT

public:
    JoinHostWatch(std::unique_ptr<ServiceBrowser> browser, QString installId, qint64 timeoutMs, Clock& clock,
                  QObject* parent = nullptr);
    ~JoinHostWatch() override;

    void listen();
    // Shuts down now; later calls do nothing.
    void cancel() { shutDown(); }

    [[nodiscard]] bool isClosed() const { return _closed; }

signals:
    void hostFound(const DiscoveredJoinHost& host);
    void closed();

private:
    QCoro::Task<void> run();
    void onEvent(const BrowseEvent& event);
    void shutDown();

    std::unique_ptr<ServiceBrowser> _browser;
    const QString _installId;
    const qint64 _timeoutMs;
    Clock& _clock;
    Clock::TimerId _timer = 0;
    QSet<QString> _emitted;  // instance names
    bool _listening = false;
    bool _closed = false;
};
