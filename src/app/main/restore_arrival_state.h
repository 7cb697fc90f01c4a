#pragma once

#include <QCoroFwd>
#include <QPointer>

class ArrivalStore;

// Loads the saved arrival state. A load that fails is logged as a warning
// and the store goes on as with nothing saved, so the root gate never waits
// for it on its loading page.
QCoro::Task<void> restoreArrivalState(QPointer<ArrivalStore> arrival);
