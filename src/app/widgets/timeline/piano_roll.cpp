/*
 * Joins the timeline's input, view and overlays in one widget. Mouse and touch events go to the
 * pointer recognizer, whose taps, long presses and drags come back to the handler methods; these
 * pan the view, select objects or pass to the edit gestures, depending on follow or manual mode.
 * Wheel, pinch and trackpad gestures change the view directly. View changes go through setView
 * into the viewport store, whose changed signal runs refresh to update the end column, the follow
 * button, the outline, the probe and the tutorial anchors.
 */
#include "widgets/timeline/piano_roll.h"

#include "constants/lane_ids.h"
#include "constants/lane_layout.h"
#include "models/mix/mix_segment_view.h"
#include "platform/animation_frame_ticker.h"
#include "platform/clock.h"
#include "state/alternatives/stopped_at_start.h"
#include "state/mix_status_store.h"
#include "state/mix_store.h"
#include "state/roll_selection.h"
#include "state/roll_viewport_store.h"
#include "tutorial/tutorial_anchor.h"
#include "utils/detached_task.h"
#include "utils/timeline/roll_lane_geometry.h"
#include "widgets/alternatives/alternatives_panel.h"
#include "widgets/alternatives/alternatives_picker.h"
#include "widgets/alternatives/opener_repick.h"
#include "widgets/alternatives/roll_context_menu.h"
#include "widgets/timeline/clip_directory_lookup.h"
#include "widgets/timeline/end_column.h"
#include "widgets/timeline/roll_canvas.h"
#include "widgets/timeline/roll_edit_copy.h"
#include "widgets/timeline/roll_edit_gestures.h"
#include "widgets/timeline/roll_messages.h"
#include "widgets/timeline/roll_motion.h"
#include "widgets/timeline/roll_pointer_recognizer.h"
#include "widgets/timeline/roll_selection_geometry.h"
#include "widgets/timeline/roll_selection_outline.h"
#include "widgets/theme/theme_icon.h"

#include <QIcon>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPushButton>
#include <QStyle>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <QCoroTask>

namespace {

const QString kSecondaryMainTip = QStringLiteral("secondary-main-tap");
const QString kVocalSwipeTip = QStringLiteral("vocal-swipe-edits");
const QString kOpenerRepickTip = QStringLiteral("opener-repick");
const QString kLaneSwitchTip = QStringLiteral("lane-switch-tap");

bool fromTouch(const QMouseEvent* event)
{
    // Qt or the platform may make mouse events out of touches. handleTouch deals with the touches
    // themselves, so handling these as well would count one tap twice.
    return event->source() != Qt::MouseEventNotSynthesized;
}

}  // namespace

PianoRoll::PianoRoll(PianoRollInputs inputs, QWidget* parent)
    : QWidget(parent)
    , _store(*inputs.store)
    , _playhead(*inputs.playhead)
    , _selection(inputs.selection)
    , _mixStatus(inputs.mixStatus)
    , _onLaneTap(std::move(inputs.onLaneTap))
    , _readOnly(inputs.readOnly)
    , _reduceMotion(inputs.reduceMotion)
    , _clock(inputs.clock ? *inputs.clock : Clock::system())
{
    setObjectName(QStringLiteral("piano_roll"));
    setAttribute(Qt::WA_AcceptTouchEvents);
    setMouseTracking(false);
    if (inputs.viewport) {
        _viewport = inputs.viewport;
    } else {
        _ownViewport = new RollViewportStore(this);
        _viewport = _ownViewport;
    }

    _messages = std::make_unique<RollMessages>(this);
    RollEditGestures::Hooks hooks;
    hooks.onLaneTap = [this](const QString& lane) {
        if (_onLaneTap)
            _onLaneTap(lane);
    };
    _lightHaptic = std::move(inputs.lightHaptic);
    hooks.lightHaptic = [this] {
        if (_lightHaptic)
            _lightHaptic();
    };
    _edits = new RollEditGestures(_store, inputs.sender, *_messages, std::move(hooks), this);

    std::unique_ptr<FrameTicker> ticker =
        inputs.ticker ? std::move(inputs.ticker) : std::make_unique<AnimationFrameTicker>();
    RollMotion::Hooks motionHooks;
    motionHooks.flingBy = [this](double dx) {
        // Compares the left edge before and after, so the result is false when the drag left the
        // view where it was.
        const double before = view().leftDownbeat(_playhead.value(), _lastWidth);
        dragViewportBy(dx);
        return view().leftDownbeat(_playhead.value(), _lastWidth) != before;
    };
    motionHooks.glideFrame = [this](double t) {
        // The start comes from startSnapGlide and stays fixed, while the playhead is read anew on
        // each frame, as it may move during the glide.
        setView(RollViewport::glideFrame(_glideStartLeft, _glideStartZoom, _playhead.value(), _lastWidth, t));
    };
    motionHooks.changed = [this] { refreshProbe(); };
    _motion = std::make_unique<RollMotion>(std::move(ticker), std::move(motionHooks));

    RollPointerRecognizer::Handlers handlers;
    handlers.tap = [this](QPointF point) { onTap(point); };
    handlers.secondaryTap = [this](QPointF point) { onSecondaryTap(point); };
    handlers.longPress = [this](QPointF point) { onLongPress(point); };
    handlers.dragStart = [this](Qt::Orientation axis, QPointF start) { onDragStart(axis, start); };
    handlers.dragUpdate = [this](Qt::Orientation axis, double delta) { onDragUpdate(axis, delta); };
    handlers.dragEnd = [this](Qt::Orientation axis, double velocity) { onDragEnd(axis, velocity); };
    handlers.dragCancel = [this](Qt::Orientation) { onDragCancel(); };
    _recognizer = std::make_unique<RollPointerRecognizer>(_clock, std::move(handlers));

    _canvas = new RollCanvas(_store, *_viewport, _playhead, inputs.art, this);
    _canvas->setProcessingStore(inputs.processing);
    _outline = new RollSelectionOutline(this);
    _outline->hide();

    _picker = new AlternativesPicker(_store, inputs.timeline, *_messages, this);
    connect(_picker, &AlternativesPicker::changed, this, &PianoRoll::refreshPicker);
    _opener = new OpenerRepick(_store, _mixStatus, *_messages, std::move(inputs.openerRepick), this);

    _endColumn = new EndColumn(_store, *_viewport, _playhead, inputs.art, _clock, this);
    _endColumn->setTutorial(inputs.tutorial);
    if (!_readOnly)
        _endColumn->setActions(endColumnActions());

    _followButton = new QPushButton(QStringLiteral("Follow"), this);
    _followButton->setObjectName(kFollowKey);
    _followButton->setIcon(themeIcon(ThemeIcon::playCircle, palette().color(QPalette::ButtonText)));
    _followButton->setIconSize(QSize(kFollowIconSize, kFollowIconSize));
    _followButton->setFixedHeight(kFollowButtonHeight);
    connect(_followButton, &QPushButton::clicked, this, &PianoRoll::startSnapGlide);

    _probe = new QWidget(this);
    _probe->setObjectName(kProbeKey);
    // The probe only carries the state label as its accessible name; it must not take clicks from
    // the roll.
    _probe->setAttribute(Qt::WA_TransparentForMouseEvents);
    _probe->setGeometry(0, 0, 1, 1);

    for (const QString& tip : {kSecondaryMainTip, kVocalSwipeTip, kOpenerRepickTip, kLaneSwitchTip}) {
        // Anchors start disabled; refreshAnchors turns on those whose tip has a place to point at.
        _anchors.push_back(new TutorialAnchor(
            inputs.tutorial, tip, this, [this, tip](const QRectF& box) { return anchorRect(tip, box); }, false));
        _anchors.back()->setParent(this);
    }

    connect(_viewport, &RollViewportStore::changed, this, &PianoRoll::refresh);
    for (const auto concern : {&MixStore::connectionChanged, &MixStore::playbackChanged, &MixStore::contentChanged})
        connect(&_store, concern, this, &PianoRoll::refresh);
    if (_selection)
        connect(_selection, &RollSelection::changed, this, &PianoRoll::refresh);
    refresh();
}

PianoRoll::~PianoRoll() = default;

const RollViewport& PianoRoll::view() const
{
    return _viewport->view();
}

bool PianoRoll::isArrangeMode() const
{
    // Without a selection store there is no arrange mode, so taps are then handled as in follow
    // mode even while the view is manual.
    return _selection && !view().isFollowMode();
}

QString PianoRoll::motionState() const
{
    return _motion->stateName();
}

QString PianoRoll::probeLabel() const
{
    QString selected = QStringLiteral("none");
    if (_selection && _selection->selected())
        selected = rollObjectKindName(_selection->selected()->kind);
    return QStringLiteral("roll zoom=%1 mode=%2 motion=%3 sel=%4")
        .arg(QString::number(view().zoom(), 'f', 2),
             view().isFollowMode() ? QStringLiteral("follow") : QStringLiteral("manual"), motionState(), selected);
}

void PianoRoll::setPickerOpen(bool open)
{
    _pickerOpen = open;
}

void PianoRoll::setView(const RollViewport& next)
{
    _viewport->setView(next);
}

void PianoRoll::applyZoom(double x, double zoom)
{
    setView(view().zoomedAt(x, _playhead.value(), _lastWidth, zoom));
}

void PianoRoll::dragViewportBy(double dx)
{
    setView(view().draggedBy(dx, mixEndDownbeat(), _playhead.value(), _lastWidth));
}

double PianoRoll::mixEndDownbeat() const
{
    const QList<MixSegmentView>& segments = _store.segments();
    // The list is taken to be in time order: a last segment starting at 96 with 16 downbeats ends
    // the mix at 112.
    return segments.isEmpty() ? 0 : segments.back().startDownbeat + segments.back().downbeats;
}

void PianoRoll::maybeFling(double velocity)
{
    if (velocity == 0 || std::abs(velocity) < RollMotion::kMinFlingVelocity || _reduceMotion)
        return;
    stopGlide();
    _motion->startFling(velocity);
}

void PianoRoll::stopGlide()
{
    _motion->stopGlide();
}

void PianoRoll::stopFling()
{
    _motion->stopFling();
}

void PianoRoll::startSnapGlide()
{
    // A second click must not restart a glide in progress.
    if (_motion->state() == RollMotion::State::glide)
        return;
    if (_selection)
        _selection->clear();
    stopFling();
    // Nothing to glide from, or no animation wanted: the follow view is set directly.
    if (view().isFollowMode() || _reduceMotion) {
        setView(RollViewport::followView());
        return;
    }
    // The glide frames read both start values, so they are stored before the motion starts.
    _glideStartZoom = view().zoom();
    _glideStartLeft = view().leftDownbeat(_playhead.value(), _lastWidth);
    _motion->startGlide();
}

void PianoRoll::onTap(QPointF point)
{
    if (suppressTapForPinch())
        return;
    // The first tap selects at once instead of waiting for a possible second one; a quick second
    // tap nearby then zooms.
    if (isArrangeMode()) {
        if (consumeAsSecondTap(point))
            zoomToObjectAt(point);
        else
            selectAt(point);
        return;
    }
    if (_readOnly)
        return;
    _edits->followTap(point, _lastWidth, height(), _playhead.value(), view());
}

void PianoRoll::onSecondaryTap(QPointF point)
{
    if (suppressTapForPinch() || !isArrangeMode())
        return;
    // The menu's entries depend on the selection, so the object under the pointer is selected
    // first.
    selectAt(point);
    showRollContextMenu(point);
}

void PianoRoll::onLongPress(QPointF point)
{
    if (suppressTapForPinch())
        return;
    if (isArrangeMode()) {
        selectAt(point);
        showRollContextMenu(point);
        return;
    }
    // In follow mode only a press above the band goes on to the opener; its x position is turned
    // into a downbeat there.
    if (_readOnly || !view().isFollowMode() || point.y() >= RollLaneGeometry(height()).bandTop())
        return;
    _opener->onOpenerLongPress(view().downbeatAtX(point.x(), _playhead.value(), _lastWidth));
}

void PianoRoll::showRollContextMenu(QPointF point)
{
    if (!_selection)
        return;
    const QList<RollContextMenu::Entry> entries = RollContextMenu::entriesFor(
        _selection->selected(), _store.segments(), _readOnly, stoppedAtStart(_store, _mixStatus));
    // Other events are handled while the menu is open and the roll may be deleted meanwhile; the
    // guard keeps the lines after it from touching a dead widget.
    QPointer<PianoRoll> self(this);
    const std::optional<QString> chosen = RollContextMenu::exec(entries, mapToGlobal(point.toPoint()), this);
    if (self && chosen == RollContextMenu::kOpenerValue)
        _opener->openOpenerReselect();
}

void PianoRoll::refreshPicker()
{
    // The picker's target decides: having one means open. The flag set here also blocks wheel and
    // pinch zooming beneath the panel.
    const bool open = _picker->target().has_value();
    setPickerOpen(open);
    if (!open) {
        if (_panel) {
            // The close may come from a tap inside the panel: it goes once that tap is handled.
            _panel->hide();
            _panel->deleteLater();
            // Forgotten at once, so reopening before the deferred deletion builds a new panel.
            _panel = nullptr;
        }
        return;
    }
    if (!_panel) {
        _panel = new AlternativesPanel(this);
        _panel->setGeometry(rect());
    }
    AlternativesPanelProps props;
    props.target = *_picker->target();
    props.items = _picker->items();
    props.loading = _picker->loading();
    props.error = _picker->error();
    // The callbacks are handed to the panel and hold a guarded pointer, so one that runs after the
    // picker is gone does nothing.
    QPointer<AlternativesPicker> picker(_picker);
    props.onClose = [picker] {
        if (picker)
            picker->close();
    };
    props.onUse = [picker](const AlternativeItem& item) {
        if (picker)
            picker->onTapPickerAlternative(item);
    };
    props.onRetry = [picker] {
        if (picker)
            startDetached(picker->refreshPickerAlternatives(), RollMessages::kLogTag, QStringLiteral("load alternatives"));
    };
    _panel->setProps(std::move(props));
    _panel->raise();
    _panel->show();
}

void PianoRoll::onDragStart(Qt::Orientation axis, QPointF start)
{
    stopGlide();
    _panning = false;
    RollEditGestures::DragStart drag;
    drag.point = start;
    drag.width = _lastWidth;
    drag.height = height();
    drag.playhead = _playhead.value();
    drag.view = view();
    drag.readOnly = _readOnly;
    drag.arrangeMode = isArrangeMode();
    drag.pinching = _pinching;
    drag.halves = _canvas->laneHalves();
    // The edit gestures see the whole situation at the start and decide whether the drag pans the
    // view; otherwise its updates go to them.
    _panning = _edits->dragStart(axis, drag) == RollEditGestures::DragRoute::pan;
}

void PianoRoll::onDragUpdate(Qt::Orientation axis, double delta)
{
    if (axis == Qt::Horizontal && _panning) {
        dragViewportBy(delta);
        return;
    }
    // True means the edit gestures give the drag up. It becomes a pan from this update on, and
    // this delta is applied too so that the movement is not lost.
    if (_edits->dragUpdate(axis, delta)) {
        _panning = true;
        dragViewportBy(delta);
    }
}

void PianoRoll::onDragEnd(Qt::Orientation axis, double velocity)
{
    if (_panning) {
        _panning = false;
        // Only a sideways pan may go on as a fling; the edit gestures are not told of the end of a
        // drag that became a pan.
        if (axis == Qt::Horizontal)
            maybeFling(velocity);
        return;
    }
    _edits->dragEnd(axis, velocity);
}

void PianoRoll::onDragCancel()
{
    _panning = false;
    // The session is dropped, not ended through dragEnd, as the user did not finish the gesture.
    _edits->dropSession();
}

bool PianoRoll::suppressTapForPinch() const
{
    if (_pinching || _activePointers.size() >= 2)
        return true;
    // Fingers seldom lift together, so a tap soon after a pinch is taken as part of it. Without an
    // earlier pinch the empty time gives false.
    return _pinchEndedAtMs && _clock.monotonicMs() - *_pinchEndedAtMs < kTapAfterPinchMs;
}

bool PianoRoll::consumeAsSecondTap(QPointF point)
{
    const qint64 now = _clock.monotonicMs();
    if (_lastTapAtMs && now - *_lastTapAtMs <= kDoubleTapMs
        && QLineF(_lastTapPosition, point).length() <= kDoubleTapDistance) {
        // Cleared so that a third quick tap starts a new pair instead of zooming again.
        _lastTapAtMs.reset();
        return true;
    }
    // A tap too late or too far away counts as the first of a new pair.
    _lastTapAtMs = now;
    _lastTapPosition = point;
    return false;
}

void PianoRoll::zoomToObjectAt(QPointF point)
{
    const double downbeat = view().downbeatAtX(point.x(), _playhead.value(), _lastWidth);
    // Only the x position matters: the main segment at that downbeat is fitted, whichever lane was
    // tapped.
    const std::optional<qsizetype> index = mainSegmentAt(_store.segments(), downbeat);
    if (!index)
        return;
    const MixSegmentView& segment = _store.segments()[*index];
    if (segment.downbeats <= 0)
        return;
    stopGlide();
    stopFling();
    setView(view().fittedTo(segment.startDownbeat, segment.startDownbeat + segment.downbeats, _lastWidth));
}

void PianoRoll::selectAt(QPointF point)
{
    if (!_selection)
        return;
    ClipDirectoryLookup labels(&_store);
    const RollFrameGeometry frame{_store.segments(), view(), _playhead.value(), _lastWidth, double(height())};
    const RollPick pick = pickRollObject(frame, point, _canvas->laneHalves(), labels);
    switch (pick.outcome) {
    case RollPick::Outcome::clear:
        _selection->clear();
        break;
    case RollPick::Outcome::select:
        _selection->select(*pick.object);
        break;
    // The earlier selection stays, and a message answers the tap instead.
    case RollPick::Outcome::unclearVocal:
        if (_lightHaptic)
            _lightHaptic();
        _messages->showSnack(RollEditCopy::kUnclearVocal);
        break;
    }
}

bool PianoRoll::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        handleTouch(static_cast<QTouchEvent*>(event));
        // Returning true claims the touch; a TouchBegin left unhandled would bring no further
        // updates for it.
        return true;
    case QEvent::NativeGesture:
        handleNativeGesture(static_cast<QNativeGestureEvent*>(event));
        return true;
    default:
        return QWidget::event(event);
    }
}

void PianoRoll::mousePressEvent(QMouseEvent* event)
{
    if (fromTouch(event))
        return;
    // A press catches a running fling at once; a glide is stopped later, when a drag starts.
    stopFling();
    _recognizer->press(event->position(), event->button());
}

void PianoRoll::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The toolkit's double click is the second press; double taps are told apart by the taps.
    mousePressEvent(event);
}

void PianoRoll::mouseMoveEvent(QMouseEvent* event)
{
    if (!fromTouch(event))
        _recognizer->move(event->position());
}

void PianoRoll::mouseReleaseEvent(QMouseEvent* event)
{
    if (!fromTouch(event))
        _recognizer->release(event->position());
}

void PianoRoll::wheelEvent(QWheelEvent* event)
{
    // Accepted even while the picker is open, so the scroll does not pass on to the parent widget.
    event->accept();
    if (_pickerOpen)
        return;
    // A plain mouse wheel reports no phase and falls through to zooming.
    if (event->phase() != Qt::NoScrollPhase) {
        // A trackpad's two-finger scroll pans.
        const double dx = event->pixelDelta().isNull() ? event->angleDelta().x() * kWheelPixelsPerAngleUnit
                                                       : event->pixelDelta().x();
        stopGlide();
        stopFling();
        if (dx != 0)
            dragViewportBy(dx);
        return;
    }
    // Positive dy scrolls down, which zooms out.
    const double dy = -event->angleDelta().y() * kWheelPixelsPerAngleUnit;
    if (dy == 0)
        return;
    stopGlide();
    stopFling();
    // Zoom is exponential in the scroll: scrolling up by kWheelZoomPixels doubles it and the same
    // way down halves it, so equal steps back and forth cancel out.
    applyZoom(event->position().x(), view().zoom() * std::pow(2.0, -dy / kWheelZoomPixels));
}

void PianoRoll::handleNativeGesture(QNativeGestureEvent* event)
{
    switch (event->gestureType()) {
    case Qt::BeginNativeGesture:
        _lastPanZoomScale = 1;
        return;
    case Qt::ZoomNativeGesture: {
        if (_pickerOpen)
            return;
        stopGlide();
        stopFling();
        // Each event carries a relative change: from 1 a value of 0.25 gives scale 1.25 and ratio
        // 1.25; a following 0.2 gives 1.5 and ratio 1.2. The view already holds the earlier steps,
        // so only the ratio is applied.
        const double scale = _lastPanZoomScale * (1 + event->value());
        const double ratio = scale / _lastPanZoomScale;
        _lastPanZoomScale = scale;
        if (ratio != 1)
            applyZoom(event->position().x(), view().zoom() * ratio);
        return;
    }
    default:
        return;
    }
}

void PianoRoll::handleTouch(QTouchEvent* event)
{
    for (const QEventPoint& point : event->points()) {
        const int id = point.id();
        const QPointF position = point.position();
        switch (point.state()) {
        case QEventPoint::Pressed:
            rawPointerDown(id, position);
            // Only a finger that lands alone drives the recognizer. One left over from a pinch
            // does not take over; a new press is needed.
            if (!_primaryTouch && _activePointers.size() == 1) {
                _primaryTouch = id;
                _recognizer->press(position, Qt::LeftButton);
            }
            break;
        case QEventPoint::Updated:
            rawPointerMove(id, position);
            if (_primaryTouch == id && !_pinching)
                _recognizer->move(position);
            break;
        case QEventPoint::Released:
            // The pointer list is brought up to date first, because a tap reported by release asks
            // suppressTapForPinch about it.
            rawPointerEnd(id);
            if (_primaryTouch == id) {
                _primaryTouch.reset();
                _recognizer->release(position);
            }
            break;
        default:
            break;
        }
    }
    if (event->type() == QEvent::TouchCancel) {
        // Walks a copy, since rawPointerEnd erases from the list.
        for (const auto& pointer : std::vector(_activePointers))
            rawPointerEnd(pointer.first);
        _primaryTouch.reset();
        _recognizer->cancel();
    }
    event->accept();
}

void PianoRoll::rawPointerDown(int id, QPointF position)
{
    stopFling();
    _activePointers.emplace_back(id, position);
    // Exactly two: the second finger starts the pinch, and a third one does not start it again.
    if (_activePointers.size() == 2 && !_pickerOpen) {
        stopGlide();
        _pinching = true;
        // Whatever the first finger had begun is called off, so it cannot end as a tap, a drag or
        // an edit.
        _edits->dropSession();
        _panning = false;
        _recognizer->reset();
    }
}

void PianoRoll::rawPointerMove(int id, QPointF position)
{
    const auto it = std::find_if(_activePointers.begin(), _activePointers.end(),
                                 [id](const auto& pointer) { return pointer.first == id; });
    if (it == _activePointers.end())
        return;
    // Outside a pinch the position is only noted, so that a later pinch starts from the fingers'
    // current places.
    if (!_pinching || _activePointers.size() < 2) {
        it->second = position;
        return;
    }
    // A pinch is measured between the first two fingers in the list, before and after this one
    // move. Take fingers at x 100 and 300 on one height, the second moving to 340: the middle goes
    // from 200 to 220 and pans by 20, the distance goes from 200 to 240 and zooms by 1.2 around
    // 220.
    const QPointF oldA = _activePointers[0].second;
    const QPointF oldB = _activePointers[1].second;
    it->second = position;
    const QPointF newA = _activePointers[0].second;
    const QPointF newB = _activePointers[1].second;
    const double oldMid = (oldA.x() + oldB.x()) / 2;
    const double newMid = (newA.x() + newB.x()) / 2;
    if (newMid != oldMid)
        dragViewportBy(newMid - oldMid);
    const double oldDistance = QLineF(oldA, oldB).length();
    const double newDistance = QLineF(newA, newB).length();
    // Fingers on the same spot have no distance to compare and would divide by zero.
    if (oldDistance > 0 && newDistance > 0 && oldDistance != newDistance)
        applyZoom(newMid, view().zoom() * newDistance / oldDistance);
}

void PianoRoll::rawPointerEnd(int id)
{
    std::erase_if(_activePointers, [id](const auto& pointer) { return pointer.first == id; });
    // The time is noted once, when the pinch falls below two fingers; suppressTapForPinch measures
    // from it.
    if (_pinching && _activePointers.size() < 2) {
        _pinching = false;
        _pinchEndedAtMs = _clock.monotonicMs();
    }
}

void PianoRoll::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Set before refresh, which places the outline by this width.
    _lastWidth = width();
    placeChildren();
    refresh();
}

void PianoRoll::placeChildren()
{
    const int w = width();
    const int h = height();
    _canvas->setGeometry(0, 0, w, h);
    const int laneHeight = int(pianoRollLaneHeight(h));
    // In a roll 800 wide with lanes 60 high the column takes x 740 to 800.
    _endColumn->setGeometry(w - laneHeight, 0, laneHeight, h);
    _endColumn->setTimelineWidth(w);
    const QSize button = _followButton->sizeHint();
    _followButton->setGeometry((w - button.width()) / 2, kFollowButtonTop, button.width(), kFollowButtonHeight);
    if (_panel)
        _panel->setGeometry(0, 0, w, h);
}

void PianoRoll::refresh()
{
    const bool follow = view().isFollowMode();
    // The column belongs to follow mode and the button to manual mode, so one of them shows at a
    // time.
    _endColumn->setVisible(follow);
    _followButton->setVisible(!follow);
    refreshOutline();
    refreshProbe();
    refreshAnchors();
}

void PianoRoll::refreshOutline()
{
    std::optional<QRectF> rect;
    if (_selection && _selection->selected() && !view().isFollowMode()) {
        const RollFrameGeometry frame{_store.segments(), view(), _playhead.value(), _lastWidth, double(height())};
        rect = selectionRect(frame, *_selection->selected());
    }
    if (rect) {
        _outline->setGeometry(rect->toAlignedRect());
        // The outline goes above the canvas, then the button and the probe above the outline, so
        // it does not cover them.
        _outline->raise();
        _followButton->raise();
        _probe->raise();
    }
    _outline->setVisible(rect.has_value());
}

void PianoRoll::refreshProbe()
{
    const QString label = probeLabel();
    if (_probe->accessibleName() != label)
        _probe->setAccessibleName(label);
}

EndColumnActions PianoRoll::endColumnActions()
{
    EndColumnActions actions;
    actions.secondaryTap = [this](qint64 compseg, qint64 original) { _edits->endColumnSecondaryTap(compseg, original); };
    actions.sectionAdvance = [this](const OffscreenSectionTarget& target) { _edits->sectionAdvance(target); };
    actions.sectionPicker = [this](const OffscreenSectionTarget& target) {
        ClipDirectoryLookup labels(&_store);
        _picker->onSectionPicker(target, labels.display(target.clipId).identityLabel);
    };
    return actions;
}

void PianoRoll::setReadOnly(bool readOnly)
{
    if (readOnly == _readOnly)
        return;
    _readOnly = readOnly;
    // Empty actions take the gestures and the swap badge away from the column.
    _endColumn->setActions(readOnly ? EndColumnActions{} : endColumnActions());
    refreshAnchors();
}

void PianoRoll::refreshAnchors()
{
    // A tip needs a roll that can be edited, follow mode and a place to point at; without all
    // three its anchor is off.
    for (TutorialAnchor* anchor : _anchors)
        anchor->setEnabled(!_readOnly && view().isFollowMode() && anchorRect(anchor->anchorId(), rect()).has_value());
}

// Gives the place a tip points at within the box, or nothing while the tip does not apply. Each
// tip first tests the mix for something it can be used on.
std::optional<QRectF> PianoRoll::anchorRect(const QString& tipId, const QRectF& box) const
{
    const RollLaneGeometry geometry(box.height());
    const double h = geometry.laneHeight();
    if (h <= 0)
        return std::nullopt;
    const QList<MixSegmentView>& segments = _store.segments();
    const double now = _store.currentDownbeat();
    const double w = box.width();
    const auto row = [&](int laneIndex) { return QRectF(0, geometry.laneTop(laneIndex), w, h); };
    if (tipId == kSecondaryMainTip) {
        const bool offered = std::any_of(segments.begin(), segments.end(), [now](const MixSegmentView& segment) {
            // A segment from 32 with 8 downbeats counts until the current downbeat reaches 40.
            return !segment.secondaryMains.isEmpty() && segment.startDownbeat + segment.downbeats > now;
        });
        // The fourth row down: with lanes 50 high and a spacing of 4 it starts at 162.
        return offered ? std::optional<QRectF>(QRectF(0, (h + LaneLayout::kRowSpacing) * 3, w, h)) : std::nullopt;
    }
    if (tipId == kVocalSwipeTip) {
        const bool offered = std::any_of(segments.begin(), segments.end(), [now](const MixSegmentView& segment) {
            return std::any_of(segment.sectionVocalLines.begin(), segment.sectionVocalLines.end(),
                               [now](const VocalLineView& line) { return line.endDownbeat > now; });
        });
        return offered ? std::optional<QRectF>(row(1)) : std::nullopt;
    }
    if (tipId == kOpenerRepickTip) {
        if (segments.isEmpty() || !stoppedAtStart(_store, _mixStatus))
            return std::nullopt;
        const MixSegmentView& first = segments.front();
        const double p = view().pixelsPerDownbeat();
        // With the playhead at x 200 and 10 pixels per downbeat, a segment starting 30 downbeats
        // back and 40 long runs from -100 to 300 and is clipped to 0 to 300. The right end is
        // measured from the unclamped left, or clipping would shift it to 400.
        const double unclampedLeft = RollViewport::kFollowPlayheadShare * w + (first.startDownbeat - _playhead.value()) * p;
        const double left = std::max(0.0, unclampedLeft);
        const double right = std::min(w, unclampedLeft + first.downbeats * p);
        if (right - left <= 0)
            return std::nullopt;
        return QRectF(left, geometry.laneTop(2), right - left, h);
    }
    if (tipId == kLaneSwitchTip) {
        const bool vocals = std::any_of(segments.begin(), segments.end(), [](const MixSegmentView& segment) {
            return !segment.sectionVocalLines.isEmpty() || !segment.lineVocalLines.isEmpty();
        });
        if (!vocals)
            return std::nullopt;
        for (int lane = 0; lane < RollLaneGeometry::kLaneCount; ++lane) {
            // Points at the first lane that is not the active one, as the active lane leaves
            // nothing to switch to.
            if (LaneIds::kAll[std::size_t(lane)] != _store.activeLaneId())
                return row(lane);
        }
    }
    return std::nullopt;
}
