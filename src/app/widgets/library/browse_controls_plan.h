#pragma once

// Where the controls above a song list go at a given width.
struct BrowseControlsPlan {
    static constexpr int kMixControlsInRowWidth = 912;
    static constexpr int kWrapBelowWidth = 560;
    static constexpr int kListFloor = 67;

    bool mixControlsOwnLine = false;  // above the top row instead of leading it
    bool topRowShown = false;
    bool trailingWrapped = false;  // the select toggle and sort menu on their own right-aligned line

    [[nodiscard]] static BrowseControlsPlan at(int width, bool hasMixControls, bool showSearch, int trailingCount);
    // The most height the controls take, leaving the list its floor; none when unbounded.
    [[nodiscard]] static int maxHeight(int availableHeight, double textScale);
};
