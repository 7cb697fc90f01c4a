/*
 * Merges two sources into one stateChanged signal: Qt's application state and logind's
 * PrepareForSleep on the system bus. The shared instance connects both when it is first asked for.
 */
#include "platform/app_lifecycle.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QPointer>

namespace {

const QString kLogindService = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindManager = QStringLiteral("org.freedesktop.login1.Manager");

}  // namespace

AppLifecycle* AppLifecycle::instance()
{
    // The cast gives null both when there is no application object and when it is a plain
    // QCoreApplication.
    auto* const application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application)
        return nullptr;
    // The application owns the instance and deletes it. The QPointer then reads null, so a later
    // call under a new application makes a fresh one instead of returning a dangling pointer.
    static QPointer<AppLifecycle> lifecycle;
    if (!lifecycle) {
        lifecycle = new AppLifecycle(application);
        QObject::connect(application, &QGuiApplication::applicationStateChanged, lifecycle,
                         &AppLifecycle::applyApplicationState);
        lifecycle->followSystemSleep();
    }
    return lifecycle;
}

AppLifecycle::AppLifecycle(QObject* parent)
    : QObject(parent)
{
}

void AppLifecycle::applyApplicationState(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        emit stateChanged(AppLifecycleState::resumed);
        break;
    case Qt::ApplicationInactive:
        emit stateChanged(AppLifecycleState::inactive);
        break;
    case Qt::ApplicationHidden:
        emit stateChanged(AppLifecycleState::hidden);
        break;
    case Qt::ApplicationSuspended:
        emit stateChanged(AppLifecycleState::paused);
        break;
    }
}

void AppLifecycle::onPrepareForSleep(bool goingToSleep)
{
    // Only waking is announced; going to sleep emits nothing.
    if (!goingToSleep)
        emit stateChanged(AppLifecycleState::resumed);
}

void AppLifecycle::followSystemSleep()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;  // no system bus here: sleep and wake go unseen, which is not an error
    // This connect finds the slot by its text, so the name and the bool argument here must change
    // together with onPrepareForSleep.
    bus.connect(kLogindService, kLogindPath, kLogindManager, QStringLiteral("PrepareForSleep"), this,
                SLOT(onPrepareForSleep(bool)));
}
