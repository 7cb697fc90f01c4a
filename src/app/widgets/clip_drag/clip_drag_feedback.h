#pragma once

#include "widgets/clip_drag/clip_drag_data.h"

#include <QFrame>

class QLabel;

// The card that follows the pointer while a song is carried: a drag icon,
// the title and, when known, the artist, each on one line cut with an
// ellipsis. It lets every pointer event through to what lies under it.
class ClipDragFeedback final : public QFrame {
    Q_OBJECT

public:
    static constexpr int kWidth = 220;
    static constexpr QPoint kOffset{12, 10};

    ClipDragFeedback(const ClipDragData& data, QWidget* window);

    // Places the card by the pointer, given in global coordinates.
    void followPointer(const QPoint& globalPos);
};
