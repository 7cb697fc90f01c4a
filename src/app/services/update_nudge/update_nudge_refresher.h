#pragma once

#include "services/engine_link/engine_frame.h"

#include <QCoroFwd>
#include <QObject>
#include <QPointer>

#include <chrono>

class UpdateNudgeStore;
class WebSocketService;

// Asks the engine whether an update is out each time a host's hand-shake is
// finished, and hands the answer to `UpdateNudgeStore`. An engine that
// cannot answer leaves the nudge as it is; that is logged once a run.
class UpdateNudgeRefresher final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kTimeout{30'000};

    UpdateNudgeRefresher(WebSocketService& link, UpdateNudgeStore& store, QObject* parent = nullptr);

    QCoro::Task<void> refresh();
    QCoro::Task<EngineFrame> requestUpdateCheck();

private:
    WebSocketService& _link;
    QPointer<UpdateNudgeStore> _store;
    bool _unavailableLogged = false;
};
