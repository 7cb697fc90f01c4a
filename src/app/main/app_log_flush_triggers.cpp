/*
 * Pauses the log sync when the window goes out of sight and flushes it when the application is
 * about to quit.
 */
#include "main/app_log_flush_triggers.h"

#include "services/app_log/app_log_sync.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

AppLogFlushTriggers::AppLogFlushTriggers(QWidget* window, AppLogSync& sync, QObject* parent)
    : QObject(parent)
    , _sync(&sync)
{
    if (window)
        window->installEventFilter(this);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        if (_sync)
            _sync->flushBeforeQuit();
    });
}

bool AppLogFlushTriggers::eventFilter(QObject* watched, QEvent* event)
{
    // The state also changes on restore and maximise, so the window itself is asked whether it is
    // minimised.
    const bool minimised = event->type() == QEvent::WindowStateChange
                           && static_cast<QWidget*>(watched)->isMinimized();
    if (_sync && (event->type() == QEvent::Hide || minimised))
        _sync->pause();
    return false;
}
