#pragma once

#include <QString>

// The log tag of lines about the saved mixes: listing, opening, renaming.
inline const QString kMixLibraryTag = QStringLiteral("mixLibrary");
