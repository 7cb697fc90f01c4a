/*
 * Overrides the one function through which Qt delivers events. Until a sink is set, report()
 * writes to the critical log, which covers exceptions during start-up.
 */
#include "host_application.h"

#include <exception>

HostApplication::HostApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool HostApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        // The text belongs to the exception, so a sink that keeps it must copy it before
        // returning.
        report(error.what());
    } catch (...) {
        report("an exception of unknown type");
    }
    return false;
}

void HostApplication::report(const char* what) const
{
    if (_sink)
        _sink(what);
    else
        qCritical("uncaught exception in an event handler: %s", what);
}
