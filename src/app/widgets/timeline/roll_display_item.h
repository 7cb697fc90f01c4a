#pragma once

#include "widgets/tiles/processing_chip.h"
#include "widgets/timeline/roll_item_kind.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

// One element of the timeline's display list. Items of the scrolling canvas
// are placed in canvas pixels (x counted from the list's origin downbeat);
// row backgrounds in the widget's own pixels. Which fields matter depends on
// the kind.
struct RollDisplayItem {
    RollItemKind kind = RollItemKind::LaneRow;
    QString key;
    QRectF rect;
    double opacity = 1;
    // A vocal run's words, text and song chip: they keep this opacity while an
    // inactive lane fades the rest of the run, so they stay readable.
    double textOpacity = 1;
    QString text;       // a word, a run's text, a song's name; a tile's title
    QString subText;    // a section's tempo line; a tile's artist line
    QString thirdText;  // a transition's destination song
    QString clipId;     // whose art is drawn; a tile's song
    QString secondClipId;  // a transition's destination art
    QColor fill;
    QColor border;
    double borderWidth = 0;
    double wordStart = 0;  // a word chip is lit from here …
    double wordEnd = 0;    // … up to, not including, here
    bool lightsWithPlayhead = false;
    bool highlighted = false;  // a glowing tile or section
    bool transition = false;
    bool showsArrow = false;
    bool hasArt = false;
    std::optional<double> tempo;
    ProcessingChip chip;  // a section tile's preparation badge; empty for none
    std::vector<RollDisplayItem> children;  // drawn inside this item, clipped to it

    [[nodiscard]] bool isLitAt(double playhead) const
    {
        return lightsWithPlayhead && playhead >= wordStart && playhead < wordEnd;
    }
};
