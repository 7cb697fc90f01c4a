#pragma once

#include <QCoroFwd>
#include <QString>

class PreferenceStore;

// The mark that this computer finished its first run. Nothing reads it back;
// it is kept for the engine's own installer tools and for support.
namespace FirstRunFlag {

inline const QString kKey = QStringLiteral("quorbel_first_run_complete");

// Moves an earlier key name over, then stores true. A failed write is logged.
QCoro::Task<void> markFirstRunComplete(PreferenceStore& preferences);

}  // namespace FirstRunFlag
