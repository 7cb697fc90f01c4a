#pragma once

#include <optional>

// How the library page shares its space: the detail drawer, the playlist
// region (A) beside or above the song list, and how high region A may grow.
struct LibraryPageLayout {
    static constexpr int kDrawerWidth = 1600;
    static constexpr int kSideBySideMinWidth = 720;
    static constexpr int kSplitMinHeight = 459;
    static constexpr double kCollapsedCap = 58.5;
    static constexpr double kCompactCap = 170;

    bool sideBySide = false;
    bool split = false;
    double regionACap = 0;
    bool compact = false;
    bool collapsed = false;

    // The drawer shows from 1600 px of page width.
    [[nodiscard]] static bool hasDrawer(int pageWidth) { return pageWidth >= kDrawerWidth; }
    // For the space `width` x `height` under the top bar; `openMembers` is the
    // member count of the open playlist, none when no playlist is open.
    [[nodiscard]] static LibraryPageLayout at(int width, int height, std::optional<int> openMembers, std::optional<bool> splitOverride);
};
