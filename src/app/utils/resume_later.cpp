/*
 * Queues the resumption on the application object's thread, or resumes within the call when no
 * application object exists.
 */
#include "utils/resume_later.h"

#include <QCoreApplication>
#include <QMetaObject>

void resumeLater(std::coroutine_handle<> waiting)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
    else
        waiting.resume();
}
