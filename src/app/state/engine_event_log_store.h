#pragma once

#include "models/engine/engine_event.h"
#include "state/change_notifier.h"

#include <QCoroFwd>
#include <QList>
#include <QString>

#include <memory>

class EngineEventLogPersistence;

// The ten newest engine events, for the recent activity of the screens. The
// engine client binds it on every connect to the event log of the engine's
// address, so the events of the last session come back from disk.
class EngineEventLogStore final : public ChangeNotifier {
    Q_OBJECT

public:
    static constexpr int kMaxEvents = 10;

    explicit EngineEventLogStore(QObject* parent = nullptr);

    [[nodiscard]] const QList<EngineEvent>& events() const { return _events; }  // newest first
    [[nodiscard]] const QString& key() const { return _key; }

    // Puts the event first and keeps the newest ten; once bound, the event is
    // also appended to the persisted log of the key, without waiting.
    void record(EngineEvent event);
    // Events from now on are kept under `key` (the engine's "host:port").
    void bindPersistence(std::shared_ptr<EngineEventLogPersistence> persistence, QString key);
    // Replaces the events with the newest ten on disk for the bound key,
    // unless both lists are empty. A load that finishes after the store was
    // bound to another key is dropped.
    QCoro::Task<void> rehydrateFromPersistence();

private:
    QList<EngineEvent> _events;
    std::shared_ptr<EngineEventLogPersistence> _persistence;
    QString _key;
};
