#pragma once

// What a display item of the timeline draws.
enum class RollItemKind {
    LaneRow,        // a lane's row: background and, when active, its border
    Band,           // the band of alternative main songs
    SegmentTile,    // a main-lane section
    VocalRect,      // one vocal run
    VocalArt,       // the run's album art
    WordChip,       // one word of a run, lit while it is sung
    TextPill,       // a run's whole text
    IdentityChip,   // a run's song named in one line, for views too far out for text
    InnerLine,      // where a run's next line starts
    DismissedSpan,  // a line of the run that is being dismissed
    ExtendMark,     // the run is being extended
    AdvanceMark,    // the run is being advanced
    Veil,           // the stretch a pending main switch will replace
    BandTile,       // one alternative main song of a section
};
