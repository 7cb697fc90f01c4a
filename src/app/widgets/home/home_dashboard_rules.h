#pragma once

#include "widgets/home/home_dashboard_facts.h"
#include "widgets/home/home_lifecycle.h"

#include <QString>
#include <QStringList>

#include <optional>

// The home tab's rules over one rebuild's facts.
namespace HomeDashboardRules {

inline constexpr int kActivityLimit = 5;
inline const QString kWarmingNotice = QStringLiteral("Quorbel is starting. Mixing begins when it's ready.");

// Live while a mix runs or plays; first run while the library needs its
// first folder or is known to hold no songs; else growing.
[[nodiscard]] HomeLifecycle lifecycle(const HomeDashboardFacts& facts);
// The one health word of the status line: "not responding", "audio
// interrupted", "output unavailable" or the engine's own word.
[[nodiscard]] std::optional<QString> healthText(const HomeDashboardFacts& facts);
// Why no mix can start yet, or none.
[[nodiscard]] std::optional<QString> readyBlocker(const HomeDashboardFacts& facts);
// The readmit line first while there is one, then up to five event lines.
[[nodiscard]] QStringList activityLines(const HomeDashboardFacts& facts);
// The main lane's playlists then the vocals lane's, each once.
[[nodiscard]] QStringList livePoolNames(const HomePlaylistFacts& playlists);
// The playlists in neither lane, in the store's order.
[[nodiscard]] QStringList addablePlaylistNames(const HomePlaylistFacts& playlists);
[[nodiscard]] QStringList poolRebuildLabels(const HomePlaylistFacts& playlists);
// Whether the finish-preparing card is built.
[[nodiscard]] bool offersResume(const HomeDashboardFacts& facts);

}  // namespace HomeDashboardRules
