#pragma once

#include <QCoroFwd>
#include <QObject>
#include <QPointer>

class MixOverviewStore;

// Reloads the mix overview after the mix view changed, one reload at a
// time: a poke while one runs queues exactly one more, however many pokes
// arrive meanwhile.
class OverviewRefetch final : public QObject {
    Q_OBJECT

public:
    explicit OverviewRefetch(QObject* parent = nullptr);

    void setStore(MixOverviewStore* store) { _store = store; }
    // Does nothing unless a bound store is attached.
    void poke();

    [[nodiscard]] bool running() const { return _running; }

private:
    QCoro::Task<void> run(QPointer<MixOverviewStore> store);

    QPointer<MixOverviewStore> _store;
    bool _running = false;
    bool _queued = false;
};
