#pragma once

#include "platform/frame_ticker.h"

#include <QObject>
#include <QPointer>

#include <memory>

class EdgeAutoScroller;
class QAbstractScrollArea;

// Makes one scrolling list scroll by itself while a carried song is near its
// top or bottom edge; stops whenever the drag ends or leaves the bands.
class DragScrollRegion final : public QObject {
    Q_OBJECT

public:
    // Null `ticker`: the toolkit's animation frames.
    explicit DragScrollRegion(QAbstractScrollArea* list, std::unique_ptr<FrameTicker> ticker = nullptr);
    ~DragScrollRegion() override;


private:
    void onDragChanged();

    QPointer<QAbstractScrollArea> _list;
    std::unique_ptr<EdgeAutoScroller> _scroller;
};
