/*
 * Turns one listing of the computer's interfaces into a value: run catches whatever the enumerator
 * throws and keeps its text, and offThread does the same on the background pool, so awaiting
 * callers check error instead of catching.
 */
#include "services/discovery/interface_enumeration.h"

#include "platform/background_pool.h"
#include "utils/exception_text.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QtConcurrent>

InterfaceEnumeration InterfaceEnumeration::run(const NetworkInterfaces::Enumerate& enumerate)
{
    try {
        return InterfaceEnumeration{enumerate(), std::nullopt};
    } catch (...) {
        return InterfaceEnumeration{{}, exceptionText(std::current_exception())};
    }
}

QCoro::Task<InterfaceEnumeration> InterfaceEnumeration::offThread(NetworkInterfaces::Enumerate enumerate)
{
    const QFuture<InterfaceEnumeration> listing
        = QtConcurrent::run(BackgroundPool::instance(), [enumerate] { return run(enumerate); });
    co_return co_await listing;
}
