#include "services/engine_link/link_thread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

LinkThread::LinkThread()
{
    _thread.setObjectName(QStringLiteral("engine-link"));
    // Parsing a large mix is the link's heaviest work; where it shares a core
    // with the window's thread, the window's turns should not be what waits.
    // Qt's thread priorities do nothing under Linux's default scheduler, so the
    // thread takes a higher nice value than the one it was started with.
    QObject::connect(&_thread, &QThread::started, &_thread, [] {
        const auto self = static_cast<id_t>(gettid());
        errno = 0;
        const int inherited = getpriority(PRIO_PROCESS, self);
        if (errno == 0)
            setpriority(PRIO_PROCESS, self, std::min(inherited + kNiceAboveWindow, 19));
    }, Qt::DirectConnection);
}

LinkThread::~LinkThread()
{
    // The thread deletes what was handed to `deleteLater` before it ends.
    _thread.quit();
    _thread.wait();
}

void LinkThread::adopt(QObject* object)
{
    if (!_thread.isRunning())
        _thread.start();
    object->moveToThread(&_thread);
}
