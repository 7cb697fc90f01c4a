/*
 * Keeps real time and real timers for the application, with ids handed out in rising order from 1
 * and guarded pointers to the timers still waiting.
 */
#pragma once

#include "platform/clock.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>

class SystemClock final : public Clock {
public:
    SystemClock();
    ~SystemClock() override;

    [[nodiscard]] qint64 wallMs() const override;
    [[nodiscard]] qint64 wallUs() const override;
    [[nodiscard]] qint64 monotonicUs() const override;
    TimerId schedule(qint64 delayUs, std::function<void()> callback) override;
    void cancel(TimerId id) override;

private:
    QElapsedTimer _elapsed;
    /* Guarded pointers read null if a timer is destroyed elsewhere. */
    QHash<TimerId, QPointer<QTimer>> _timers;
    TimerId _nextId = 1;
};
