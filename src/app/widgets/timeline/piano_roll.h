#pragma once

#include "platform/frame_ticker.h"
#include "state/published_value.h"
#include "utils/timeline/roll_viewport.h"
#include "widgets/alternatives/opener_repick_hooks.h"

#include <QHash>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class AlbumArtImages;
class AlternativesPanel;
class AlternativesPicker;
class CatalogProcessingStore;
class Clock;
class EndColumn;
class MixStatusStore;
class MixStore;
class OpenerRepick;
class QNativeGestureEvent;
class QPushButton;
class QTouchEvent;
class RollCanvas;
class RollEditGestures;
class RollEditSender;
class RollMessages;
class RollMotion;
class RollPointerRecognizer;
class RollSelection;
class RollSelectionOutline;
class RollViewportStore;
class TimelineRequests;
class TutorialAnchor;
class TutorialController;

// What the mix page hands the timeline. Only the live mix store and the
// playhead are required; without a viewport store the timeline keeps its
// own, without a selection store it has no arrange mode and no outline.
struct PianoRollInputs {
    MixStore* store = nullptr;
    // The shell's `PlayheadController::shownDownbeat()`.
    PublishedValue<double>* playhead = nullptr;
    RollViewportStore* viewport = nullptr;
    RollSelection* selection = nullptr;
    MixStatusStore* mixStatus = nullptr;
    // Where edits go; none sends nothing.
    RollEditSender* sender = nullptr;
    // Where the alternatives picker sends; without it every send fails as not connected.
    TimelineRequests* timeline = nullptr;
    // The mix launcher's steps of the opening-song re-pick.
    OpenerRepickHooks openerRepick;
    TutorialController* tutorial = nullptr;
    AlbumArtImages* art = nullptr;
    // The songs' preparation; without it the section tiles show no preparation chip.
    CatalogProcessingStore* processing = nullptr;
    // The shell's lane-tap handler, called with a lane id.
    std::function<void(const QString& laneId)> onLaneTap;
    // True when this device is not the host: the timeline then only looks.
    bool readOnly = false;
    // The user's own setting that turns flings and glides off.
    bool reduceMotion = false;
    // The platform's light haptic; nothing on this desktop.
    std::function<void()> lightHaptic;
    // The system clock and the toolkit's frame ticker unless given.
    Clock* clock = nullptr;
    std::unique_ptr<FrameTicker> ticker;
};

// The timeline of the mix page: the lanes and band on a canvas that moves
// with the playhead, the end column while it follows the playhead, the
// "Follow" button and the selection outline in manual views, and every
// gesture on it. Anyone zooms (wheel, pinch, trackpad), pans and flings,
// fits a part with a double tap and glides back with Follow; the host edits
// by swipes and taps while it follows, and in manual views a tap selects.
struct EndColumnActions;

class PianoRoll final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kFollowKey = QStringLiteral("roll_follow_snap");
    static inline const QString kProbeKey = QStringLiteral("roll_zoom_state");
    static constexpr int kFollowButtonHeight = 40;
    static constexpr int kFollowButtonTop = 48;
    static constexpr int kFollowIconSize = 18;
    // Wheel: scrolling 400 px halves or doubles the zoom; one step of a
    // mouse wheel (angle delta 120) counts as 100 px.
    static constexpr double kWheelZoomPixels = 400;
    static constexpr double kWheelPixelsPerAngleUnit = 100.0 / 120.0;
    static constexpr qint64 kTapAfterPinchMs = 100;
    static constexpr qint64 kDoubleTapMs = 300;
    static constexpr double kDoubleTapDistance = 40;

    explicit PianoRoll(PianoRollInputs inputs, QWidget* parent = nullptr);
    ~PianoRoll() override;

    [[nodiscard]] const RollViewport& view() const;
    [[nodiscard]] RollViewportStore& viewportStore() const { return *_viewport; }
    [[nodiscard]] bool isArrangeMode() const;
    // "roll zoom=1.00 mode=follow motion=idle sel=none".
    [[nodiscard]] QString probeLabel() const;
    // "idle", "glide" or "fling".
    [[nodiscard]] QString motionState() const;

    // The alternatives picker covers the timeline: the wheel, trackpad and pinches do nothing.
    void setPickerOpen(bool open);
    [[nodiscard]] AlternativesPicker& picker() const { return *_picker; }
    void setReduceMotion(bool reduce) { _reduceMotion = reduce; }
    // A guest's roll takes no edits; a role change moves it either way.
    void setReadOnly(bool readOnly);
    [[nodiscard]] bool readOnly() const { return _readOnly; }

    // What the Follow button does.
    void startSnapGlide();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void setView(const RollViewport& view);
    [[nodiscard]] EndColumnActions endColumnActions();
    void applyZoom(double x, double zoom);
    void dragViewportBy(double dx);
    [[nodiscard]] double mixEndDownbeat() const;
    void maybeFling(double velocity);
    void stopGlide();
    void stopFling();

    void onTap(QPointF point);
    void onSecondaryTap(QPointF point);
    void onLongPress(QPointF point);
    void onDragStart(Qt::Orientation axis, QPointF start);
    void onDragUpdate(Qt::Orientation axis, double delta);
    void onDragEnd(Qt::Orientation axis, double velocity);
    void onDragCancel();
    [[nodiscard]] bool suppressTapForPinch() const;
    bool consumeAsSecondTap(QPointF point);
    void zoomToObjectAt(QPointF point);
    void selectAt(QPointF point);
    void showRollContextMenu(QPointF point);
    void refreshPicker();

    void handleTouch(QTouchEvent* event);
    void rawPointerDown(int id, QPointF position);
    void rawPointerMove(int id, QPointF position);
    void rawPointerEnd(int id);
    void handleNativeGesture(QNativeGestureEvent* event);

    void refresh();
    void refreshOutline();
    void refreshProbe();
    void refreshAnchors();
    void placeChildren();
    [[nodiscard]] std::optional<QRectF> anchorRect(const QString& tipId, const QRectF& box) const;

    MixStore& _store;
    PublishedValue<double>& _playhead;
    QPointer<RollSelection> _selection;
    QPointer<MixStatusStore> _mixStatus;
    std::function<void(const QString&)> _onLaneTap;
    std::function<void()> _lightHaptic;
    bool _readOnly;
    bool _reduceMotion;
    Clock& _clock;
    RollViewportStore* _ownViewport = nullptr;
    RollViewportStore* _viewport = nullptr;
    std::unique_ptr<RollMessages> _messages;
    RollEditGestures* _edits = nullptr;
    std::unique_ptr<RollMotion> _motion;
    std::unique_ptr<RollPointerRecognizer> _recognizer;

    RollCanvas* _canvas = nullptr;
    RollSelectionOutline* _outline = nullptr;
    EndColumn* _endColumn = nullptr;
    AlternativesPicker* _picker = nullptr;
    QPointer<AlternativesPanel> _panel;
    OpenerRepick* _opener = nullptr;
    QPushButton* _followButton = nullptr;
    QWidget* _probe = nullptr;
    std::vector<TutorialAnchor*> _anchors;

    double _lastWidth = 0;
    double _glideStartZoom = 1;
    double _glideStartLeft = 0;
    bool _pickerOpen = false;
    bool _panning = false;
    bool _pinching = false;
    std::optional<qint64> _pinchEndedAtMs;
    double _lastPanZoomScale = 1;
    // Pointers down in the order they went down.
    std::vector<std::pair<int, QPointF>> _activePointers;
    std::optional<int> _primaryTouch;
    std::optional<qint64> _lastTapAtMs;
    QPointF _lastTapPosition;
};
