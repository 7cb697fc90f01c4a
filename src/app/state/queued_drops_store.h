#pragma once

#include "models/mix/queued_drop.h"
#include "models/mix/queued_drop_event.h"
#include "state/change_notifier.h"

#include <QCoroFwd>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The song drops the host queued and the latest outcome of each.
class QueuedDropsStore final : public ChangeNotifier {
    Q_OBJECT

public:
    // Asks the engine for its queued drops once: the drops of its answer, or
    // none when the answer carried no list. A failed request fails the task.
    using Load = std::function<QCoro::Task<std::optional<QList<QueuedDrop>>>()>;

    explicit QueuedDropsStore(Load load = {}, QObject* parent = nullptr);

    [[nodiscard]] const QList<QueuedDrop>& drops() const { return _drops; }
    // By drop id.
    [[nodiscard]] const QHash<QString, QueuedDropEvent>& latestEvents() const { return _latestEvents; }

    // Holds the event as the latest of its drop; notifies.
    void recordEvent(QueuedDropEvent event);
    // The drops of a queued-drops answer; none keeps the drops held. No
    // screen lists the drops' songs or waits on the identity warm-up, so only
    // the drops themselves are kept. Notifies.
    void replaceDrops(std::optional<QList<QueuedDrop>> drops);
    // Asks for the queued drops and applies the answer; a failed request reaches the caller.
    QCoro::Task<void> refresh();

private:
    Load _load;
    QList<QueuedDrop> _drops;
    QHash<QString, QueuedDropEvent> _latestEvents;
};
