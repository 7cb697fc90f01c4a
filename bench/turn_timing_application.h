/*
 * Times how long each outermost event delivery holds the event loop, keeping the longest and the
 * sum until resetTurns clears both.
 */
#pragma once

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>

// Times every turn of the event loop: each outermost event delivery.
class TurnTimingApplication final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        // A delivery made from inside a handler already falls within the outer timing, so adding
        // it would count its time twice.
        if (_depth++ > 0) {
            const bool handled = QApplication::notify(receiver, event);
            --_depth;
            return handled;
        }
        QElapsedTimer timer;
        timer.start();
        const bool handled = QApplication::notify(receiver, event);
        --_depth;
        const qint64 turnNs = timer.nsecsElapsed();
        longestTurnNs = std::max(longestTurnNs, turnNs);
        allTurnsNs += turnNs;
        return handled;
    }

    void resetTurns()
    {
        longestTurnNs = 0;
        allTurnsNs = 0;
    }

    qint64 longestTurnNs = 0;
    qint64 allTurnsNs = 0;

private:
    int _depth = 0;
};
