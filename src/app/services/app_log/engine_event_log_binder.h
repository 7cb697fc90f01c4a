#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class EngineEventLogPersistence;
class EngineEventLogStore;
class WebSocketService;

// At every connect of the engine link, binds the engine event log store to
// the log file of the engine's "host:port" and reloads that engine's newest
// events, so the events of its last session come back.
class EngineEventLogBinder final : public QObject {
    Q_OBJECT

public:
    EngineEventLogBinder(WebSocketService& link, EngineEventLogStore& store,
                         std::shared_ptr<EngineEventLogPersistence> persistence, QObject* parent = nullptr);

private:
    void bind(const QString& address);

    QPointer<EngineEventLogStore> _store;
    std::shared_ptr<EngineEventLogPersistence> _persistence;
};
