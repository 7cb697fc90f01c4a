#pragma once

#include "platform/app_lifecycle_state.h"

#include <QObject>

// Tells the application when it comes back to the front or the computer
// wakes from sleep, so a link that went stale meanwhile is noticed before
// the first tap. The windowing system gives the application state; logind
// gives sleep and wake over the system D-Bus where there is one (without it
// waking is only seen when the window comes back to the front).
class AppLifecycle final : public QObject {
    Q_OBJECT

public:
    // The process-wide source, made on first use; null in a process that has
    // no graphical application, where there is no life cycle to follow.
    static AppLifecycle* instance();

    explicit AppLifecycle(QObject* parent = nullptr);

    // The windowing system's state: active is `resumed`, suspended `paused`.
    void applyApplicationState(Qt::ApplicationState state);

signals:
    void stateChanged(AppLifecycleState state);

public slots:
    // logind's PrepareForSleep: false means the computer has just woken.
    void onPrepareForSleep(bool goingToSleep);

private:
    void followSystemSleep();
};
