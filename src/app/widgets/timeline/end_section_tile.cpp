/*
 * Draws the next section vocal and turns mouse input into two actions, a double tap and a long
 * press. A left press arms a timer, which a release, a longer move or a double click stops; if it
 * runs out, the long-press action runs. A right press runs that action at once.
 */
#include "widgets/timeline/end_section_tile.h"

#include "services/album_art/album_art_images.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

EndSectionTile::EndSectionTile(AlbumArtImages* art, Clock& clock, QWidget* parent)
    : QWidget(parent)
    , _art(art)
    , _longPress(clock)
{
    setObjectName(QStringLiteral("end_section_tile"));
    if (art)
        connect(art, &AlbumArtImages::artChanged, this, [this] { _picture.redraw(); });
}

void EndSectionTile::setTile(const UpcomingTile& tile, bool advancing)
{
    if (tile == _tile && advancing == _advancing)
        return;
    _tile = tile;
    _advancing = advancing;
    setObjectName(advancing ? QStringLiteral("end_section_advancing") : QStringLiteral("end_section_tile"));
    setAccessibleName(tile.title);
    _picture.redraw();
}

void EndSectionTile::setGestures(std::function<void()> onDoubleTap, std::function<void()> onLongPress)
{
    _onDoubleTap = std::move(onDoubleTap);
    _onLongPress = std::move(onLongPress);
    const bool takesGestures = _onDoubleTap || _onLongPress;
    // Without actions the mouse events pass through to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents, !takesGestures);
    setCursor(takesGestures ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A press already held when the actions vanish must not fire later.
    if (!takesGestures)
        _longPress.stop();
}

void EndSectionTile::paintEvent(QPaintEvent*)
{
    _picture.paint([this](QPainter& picture) {
        picture.setOpacity(_advancing ? kAdvancingOpacity : 1.0);
        paintUpcomingTile(picture, rect(), _tile, artOf(_art, _tile.clipId));
    });
}

namespace {

// The action may change the store, and the column then hands this tile new
// actions: run a copy, so the one running is not destroyed under it.
void runHeld(const std::function<void()>& action)
{
    if (const std::function<void()> held = action)
        held();
}

}  // namespace

void EndSectionTile::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        runHeld(_onLongPress);
        return;
    }
    if (event->button() != Qt::LeftButton || !_onLongPress)
        return;
    _pressedAt = event->position().toPoint();
    // The callback reads the member when the time is up, so an action replaced during the press
    // runs in its new form.
    _longPress.start(kLongPressMs, [this] { runHeld(_onLongPress); });
}

void EndSectionTile::mouseMoveEvent(QMouseEvent* event)
{
    // Distance is across plus down: with a limit of 10, a move of 6 and 5 counts 11 and cancels
    // the long press.
    if ((event->position().toPoint() - _pressedAt).manhattanLength() > QApplication::startDragDistance())
        _longPress.stop();
}

void EndSectionTile::mouseReleaseEvent(QMouseEvent*)
{
    _longPress.stop();
}

void EndSectionTile::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt delivers the second press of a pair as this event instead of a press, so it does not arm
    // the timer.
    _longPress.stop();
    if (event->button() == Qt::LeftButton)
        runHeld(_onDoubleTap);
}
