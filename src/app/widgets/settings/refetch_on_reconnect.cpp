/*
 * Runs a settings row's read at the right moments: a queued call after the first show, and again
 * when the stores turn from unusable to usable. Both paths go through startRead into runRowRead,
 * whose two flags keep reads from overlapping. Store signals only schedule a check, and _wasUsable
 * remembers the last result so that the check can detect the change.
 */
#include "widgets/settings/refetch_on_reconnect.h"

#include "state/guest_join_phase.h"
#include "state/guest_session_store.h"
#include "state/mix_store.h"
#include "utils/detached_task.h"

#include <QCoroTask>
#include <QEvent>
#include <QWidget>

RefetchOnReconnect::RefetchOnReconnect(QWidget* row, NeedsRead needsReadOnReconnect, ReadRow readRow)
    : QObject(row)
    , _row(row)
    , _needsReadOnReconnect(std::move(needsReadOnReconnect))
    , _readRow(std::move(readRow))
{
    row->installEventFilter(this);
}

void RefetchOnReconnect::bind(MixStore* mix, GuestSessionStore* guestSession)
{
    if (mix == _liveMix && guestSession == _guestSession)
        return;
    disconnect(_mixConnection);
    disconnect(_guestConnection);
    _liveMix = mix;
    _guestSession = guestSession;
    // Taken as the baseline, so binding to a link that is already usable does not count as a
    // reconnect.
    _wasUsable = usable();
    if (mix)
        _mixConnection = connect(mix, &MixStore::connectionChanged, this, &RefetchOnReconnect::onStoreChanged);
    if (guestSession)
        _guestConnection = connect(guestSession, &GuestSessionStore::changed, this, &RefetchOnReconnect::onStoreChanged);
}

bool RefetchOnReconnect::usable() const
{
    if (!_liveMix || !_liveMix->isConnected())
        return false;
    if (!_guestSession)
        return true;
    const GuestJoinPhase phase = _guestSession->phase();
    return phase == GuestJoinPhase::idle || phase == GuestJoinPhase::joined;
}

bool RefetchOnReconnect::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _row && event->type() == QEvent::Show && !_firstShown) {
        _firstShown = true;
        // After the row's first frame, not inside the show.
        QMetaObject::invokeMethod(this, &RefetchOnReconnect::startRead, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void RefetchOnReconnect::onStoreChanged()
{
    if (_checkScheduled)
        return;
    _checkScheduled = true;
    QMetaObject::invokeMethod(this, &RefetchOnReconnect::checkUsable, Qt::QueuedConnection);
}

void RefetchOnReconnect::checkUsable()
{
    _checkScheduled = false;
    if (!_row)
        return;
    // Looks at the state now, not at each signal: usable, lost and usable again within one turn
    // compares true with true and starts no read.
    const bool now = usable();
    const bool becameUsable = now && !_wasUsable;
    _wasUsable = now;
    if (becameUsable && _needsReadOnReconnect())
        startRead();
}

void RefetchOnReconnect::startRead()
{
    startDetached(runRowRead(), QStringLiteral("settings"), QStringLiteral("settings row read"));
}

QCoro::Task<> RefetchOnReconnect::runRowRead()
{
    if (_readInFlight) {
        _rerunRequested = true;
        co_return;
    }
    QPointer<RefetchOnReconnect> self(this);
    _readInFlight = true;
    // The frame keeps its own copy of the callable, so a lambda coroutine's captures outlive this
    // object if the row is destroyed during the read.
    const ReadRow read = _readRow;
    try {
        co_await read();
    } catch (...) {
        if (self)
            _readInFlight = false;
        throw;
    }
    // Members may be touched after the await only once this check has passed.
    if (!self)
        co_return;
    _readInFlight = false;
    if (!_rerunRequested)
        co_return;
    _rerunRequested = false;
    // The in-flight flag is already down here, so the nested call really reads instead of marking
    // another rerun.
    if (_row && usable() && _needsReadOnReconnect())
        co_await runRowRead();
}
