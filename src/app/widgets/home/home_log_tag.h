#pragma once

#include <QString>

// The tag of the home tab's log records.
inline const QString kHomeLogTag = QStringLiteral("home");
