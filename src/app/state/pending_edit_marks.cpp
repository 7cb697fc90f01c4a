/*
 * Keeps each optimistic mark beside a timer. Setting a mark again restarts its timer. An expiring
 * timer clears its mark through the same method callers use, and calls _onExpired only if that
 * mark was still set, so a caller's own clear stays silent.
 */
#include "state/pending_edit_marks.h"

PendingEditMarks::PendingEditMarks(Clock& clock, std::function<void()> onExpired)
    : _clock(clock)
    , _onExpired(std::move(onExpired))
    , _switchTimer(clock)
{
}

void PendingEditMarks::setSwitch(qint64 compsegIndex)
{
    _switchCompseg = compsegIndex;
    _switchTimer.start(kSwitchHoldMs, [this] {
        if (clearSwitch())
            _onExpired();
    });
}

bool PendingEditMarks::clearSwitch()
{
    _switchTimer.stop();
    return std::exchange(_switchCompseg, std::nullopt).has_value();
}

void PendingEditMarks::setVocalEdit(const QString& key, VocalEditKind kind)
{
    // operator[] adds an empty entry for a new key; a known key reuses its timer, so one key never
    // has two holds running.
    std::unique_ptr<ScheduledTimer>& timer = _vocalEditTimers[key];
    if (!timer)
        timer = std::make_unique<ScheduledTimer>(_clock);
    _vocalEdits.insert(key, kind);
    const qint64 holdMs = kind == VocalEditKind::extend ? kExtendHoldMs : kDismissOrAdvanceHoldMs;
    timer->start(holdMs, [this, key] {
        if (clearVocalEdit(key))
            _onExpired();
    });
}

bool PendingEditMarks::clearVocalEdit(const QString& key)
{
    _vocalEditTimers.erase(key);
    return _vocalEdits.remove(key) > 0;
}

void PendingEditMarks::clearAll()
{
    clearSwitch();
    _vocalEditTimers.clear();
    _vocalEdits.clear();
}
