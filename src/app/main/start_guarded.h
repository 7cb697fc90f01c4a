#pragma once

#include <QCoroFwd>

// Runs a coroutine nobody awaits as the application's outermost guard: an
// error that escapes it is a "fatal" line of kind "zone_error", and the
// application keeps running.
void startGuarded(QCoro::Task<void> task);
