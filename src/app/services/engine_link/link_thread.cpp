#include "services/engine_link/link_thread.h"

LinkThread::LinkThread()
{
    _thread.setObjectName(QStringLiteral("engine-link"));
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
