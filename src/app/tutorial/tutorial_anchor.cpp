/*
 * Keeps a control's registration in step with the enabled flag and the id, and works out on
 * request which rectangle of the control, in window coordinates, a tip points at. `_registered`
 * lets the constructor, the setters and the destructor ask for either state without registering or
 * unregistering twice.
 */
#include "tutorial/tutorial_anchor.h"

#include "tutorial/tutorial_controller.h"

#include <QWidget>

TutorialAnchor::TutorialAnchor(TutorialController* controller, QString anchorId, QWidget* control, RectOf rectOf, bool enabled)
    : QObject(control)
    , _controller(controller)
    , _anchorId(std::move(anchorId))
    , _control(control)
    , _rectOf(std::move(rectOf))
    , _enabled(enabled)
{
    synchronise();
}

TutorialAnchor::~TutorialAnchor()
{
    unregister();
}

void TutorialAnchor::setAnchorId(QString anchorId)
{
    if (anchorId == _anchorId)
        return;
    // Must run while `_anchorId` still holds the old id, since the controller finds the entry by
    // id.
    unregister();
    _anchorId = std::move(anchorId);
    synchronise();
}

void TutorialAnchor::setEnabled(bool enabled)
{
    _enabled = enabled;
    synchronise();
}

void TutorialAnchor::synchronise()
{
    if (!_enabled) {
        unregister();
        return;
    }
    if (_registered || !_controller)
        return;
    _registered = true;
    _controller->registerAnchor(_anchorId, this);
}

void TutorialAnchor::unregister()
{
    if (!_registered)
        return;
    _registered = false;
    if (_controller)
        _controller->unregisterAnchor(_anchorId, this);
}

std::optional<QRectF> TutorialAnchor::resolveRect() const
{
    if (!_control || !_control->isVisible() || _control->width() <= 0 || _control->height() <= 0)
        return std::nullopt;
    const QPointF origin = _control->mapTo(_control->window(), QPoint(0, 0));
    const QRectF box(QPointF(0, 0), QSizeF(_control->size()));
    if (!_rectOf)
        return box.translated(origin);
    const std::optional<QRectF> part = _rectOf(box);
    // Negated comparisons also turn away NaN edges, besides empty and inverted parts.
    if (!part || !(part->left() < part->right()) || !(part->top() < part->bottom()))
        return std::nullopt;
    return part->translated(origin);
}
