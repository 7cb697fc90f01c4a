/*
 * Lays out the next section vocal's tile and its swap badge, and binds the host's actions to the
 * target they act on. setTarget shows or hides both, wraps each action with a copy of the target
 * and hands the results to the tile and the badge; place then positions them, also on each resize.
 */
#include "widgets/timeline/end_section_cell.h"

#include "tutorial/tutorial_anchor.h"
#include "widgets/timeline/end_column_actions.h"
#include "widgets/timeline/end_section_badge.h"
#include "widgets/timeline/end_section_tile.h"

EndSectionCell::EndSectionCell(AlbumArtImages* art, Clock& clock, QWidget* parent)
    : QWidget(parent)
    , _tile(new EndSectionTile(art, clock, this))
    , _badge(new EndSectionBadge(this))
{
    setObjectName(QStringLiteral("end_section_cell"));
    _tile->hide();
    _badge->hide();
}

void EndSectionCell::setTarget(const std::optional<OffscreenSectionTarget>& target, const UpcomingTile& tile,
                               bool advancing, double tileHeight, const EndColumnActions& actions)
{
    _tileHeight = tileHeight;
    _tile->setVisible(target.has_value());
    _badge->setVisible(target.has_value() && actions.sectionPicker);
    // Drops the previous connection first; otherwise connections would pile up and one click would
    // run several pickers, some with old targets.
    _badge->disconnect(this);
    _canAdvance = target.has_value() && bool(actions.sectionAdvance);
    if (_anchor)
        _anchor->setEnabled(_canAdvance);
    if (!target) {
        _tile->setGestures({}, {});
        return;
    }
    _tile->setTile(tile, advancing);
    // The wrapper copies both the action and the target, as it runs after the references passed in
    // may be gone. An empty action stays empty, so the tile can tell that it is not offered.
    const auto withTarget = [&target](const std::function<void(const OffscreenSectionTarget&)>& action) {
        return action ? std::function<void()>([action, target = *target] { action(target); }) : std::function<void()>();
    };
    _tile->setGestures(withTarget(actions.sectionAdvance), withTarget(actions.sectionPicker));
    if (actions.sectionPicker)
        connect(_badge, &QAbstractButton::clicked, this, withTarget(actions.sectionPicker));
    place();
}

void EndSectionCell::setTutorial(TutorialController* tutorial)
{
    // Each call replaces the anchor; on the first one the pointer is null and delete does nothing.
    delete _anchor;
    _anchor = new TutorialAnchor(tutorial, kSectionAdvanceTip, _tile, {}, _canAdvance);
    _anchor->setParent(this);
}

void EndSectionCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void EndSectionCell::place()
{
    _tile->setGeometry(QRectF(0, (height() - _tileHeight) / 2, width(), _tileHeight).toRect());
    // Clear of the window's edge and of the lane row's border.
    _badge->move(width() - _badge->width() - kBadgeInset, kBadgeInset);
    _badge->raise();
}
