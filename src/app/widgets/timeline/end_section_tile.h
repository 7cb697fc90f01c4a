#pragma once

#include "platform/scheduled_timer.h"
#include "widgets/tiles/kept_picture.h"
#include "widgets/timeline/upcoming_tile.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AlbumArtImages;
class Clock;

// The end column's tile of the next section vocal. While that vocal is
// being advanced it is drawn faint and named "end_section_advancing". It
// takes a double tap (advance) and a long press or a secondary tap (the
// other vocals) when the host offers those actions.
class EndSectionTile final : public QWidget {
    Q_OBJECT

public:
    static constexpr qint64 kLongPressMs = 500;
    static constexpr double kAdvancingOpacity = 0.2;

    EndSectionTile(AlbumArtImages* art, Clock& clock, QWidget* parent = nullptr);

    void setTile(const UpcomingTile& tile, bool advancing);
    // Either may be empty; with both empty the tile takes no gestures.
    void setGestures(std::function<void()> onDoubleTap, std::function<void()> onLongPress);
    [[nodiscard]] const UpcomingTile& tile() const { return _tile; }
    [[nodiscard]] bool advancing() const { return _advancing; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPointer<AlbumArtImages> _art;
    UpcomingTile _tile;
    bool _advancing = false;
    KeptPicture _picture{*this};
    std::function<void()> _onDoubleTap;
    std::function<void()> _onLongPress;
    ScheduledTimer _longPress;
    QPoint _pressedAt;
};
