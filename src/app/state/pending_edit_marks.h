#pragma once

#include "models/mix/vocal_edit_kind.h"
#include "platform/scheduled_timer.h"

#include <QMap>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class Clock;

// The timeline's optimistic marks while an edit is on its way: one pending
// main switch and the pending vocal edits by key. Each mark ends by itself
// after its hold, so a lost answer never leaves it on screen for good.
class PendingEditMarks final {
public:
    static constexpr qint64 kSwitchHoldMs = 15'000;
    static constexpr qint64 kExtendHoldMs = 45'000;
    static constexpr qint64 kDismissOrAdvanceHoldMs = 15'000;

    // `onExpired` is called when a mark ends by itself.
    PendingEditMarks(Clock& clock, std::function<void()> onExpired);
    PendingEditMarks(const PendingEditMarks&) = delete;
    PendingEditMarks& operator=(const PendingEditMarks&) = delete;

    [[nodiscard]] std::optional<qint64> switchPendingCompseg() const { return _switchCompseg; }
    [[nodiscard]] const QMap<QString, VocalEditKind>& vocalEdits() const { return _vocalEdits; }

    // Holds the switch anew for its full time.
    void setSwitch(qint64 compsegIndex);
    // Answers whether a switch was pending.
    bool clearSwitch();
    // Holds the edit of `key` anew for its kind's full time.
    void setVocalEdit(const QString& key, VocalEditKind kind);
    // Answers whether an edit of `key` was pending.
    bool clearVocalEdit(const QString& key);
    // Ends every mark without a callback.
    void clearAll();

private:
    Clock& _clock;
    std::function<void()> _onExpired;
    std::optional<qint64> _switchCompseg;
    ScheduledTimer _switchTimer;
    QMap<QString, VocalEditKind> _vocalEdits;
    std::map<QString, std::unique_ptr<ScheduledTimer>> _vocalEditTimers;
};
