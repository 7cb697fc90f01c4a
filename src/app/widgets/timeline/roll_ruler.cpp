/*
 * Draws a ruler in two layers and turns mouse input into seeks. marks() asks RulerScale for the
 * positions at the current left edge and drops labels that do not fit; staticLayer() renders the
 * result into a pixmap, over which paintEvent() puts the scrub line and the playhead triangle. The
 * mouse handlers keep the pending target in _dragDownbeat, and the seek callback is reached
 * through commit() alone, which ends the drag first. Changes in the stores, the viewport or the
 * playhead only schedule a repaint, as positions are worked out again whenever they are needed.
 */
#include "widgets/timeline/roll_ruler.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "models/mix/mix_segment_view.h"
#include "state/mix_store.h"
#include "state/roll_viewport_store.h"
#include "utils/timeline/ruler_scale.h"
#include "widgets/tiles/painted_icons.h"
#include "widgets/tiles/static_text_cache.h"
#include "widgets/tiles/ui_font.h"
#include "widgets/timeline/roll_ruler_accessible.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double kBaselineAlpha = 0.35;
constexpr double kTickAlpha = 0.35;
constexpr double kMinuteAlpha = 0.7;
constexpr double kBoundaryAlpha = 0.9;
// Shares of the height at which ticks and boundaries begin; both run down to the bottom edge. At a
// height of 28, ticks begin at 12.6 and boundaries at 16.8.
constexpr double kTickTopShare = 0.45;
constexpr double kBoundaryTopShare = 0.6;
constexpr double kLabelSize = 10;
constexpr double kMinuteLabelSize = 9;
constexpr int kMinuteLabelWeight = 600;
// Gap between a mark and its text. marks() tests the fit with it and staticLayer() draws with it,
// so both must use the same value.
constexpr double kLabelInset = 3;
constexpr double kMarkerSize = 18;
constexpr double kScrubWidth = 2;
constexpr double kScrubAlpha = 0.6;

QColor grey(double alpha)
{
    QColor color = QColor::fromRgba(Palette::kSecondaryText);
    color.setAlphaF(float(alpha));
    return color;
}

// Rounds to the nearest whole number, halves away from zero: 12.5 becomes 13.
QString wholeText(double value)
{
    return QString::number(qint64(std::llround(value)));
}

}  // namespace

RollRuler::RollRuler(const MixStore& store, const RollViewportStore& viewport, const PublishedValue<double>& playhead,
                     QWidget* parent)
    : QWidget(parent)
    , _store(store)
    , _viewport(viewport)
    , _playhead(playhead)
{
    RollRulerAccessible::install();
    setObjectName(QStringLiteral("roll_ruler"));
    setAccessibleName(QStringLiteral("Timeline ruler"));
    // A click has to bring keyboard focus, or Escape would not reach keyPressEvent() during a
    // drag.
    setFocusPolicy(Qt::ClickFocus);
    // update() only queues a paint, so several of these signals arriving together lead to one
    // repaint.
    connect(&_store, &MixStore::contentChanged, this, qOverload<>(&QWidget::update));
    connect(&_store, &MixStore::playbackChanged, this, qOverload<>(&QWidget::update));
    connect(&_viewport, &RollViewportStore::changed, this, qOverload<>(&QWidget::update));
    connect(&_playhead, &ChangeNotifier::changed, this, qOverload<>(&QWidget::update));
}

RollRuler::~RollRuler() = default;

void RollRuler::setInteractive(bool interactive)
{
    _interactive = interactive;
    // Going non-interactive in mid-drag drops the scrub without seeking; the release that follows
    // is ignored because _pressed is now false.
    if (!interactive)
        cancelDrag();
    setCursor(interactive ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void RollRuler::setBoundaries(QList<double> boundaries)
{
    _boundaries = std::move(boundaries);
    // The cached picture needs no reset here: staticLayer() compares the boundaries that marks()
    // computes and redraws when they differ.
    update();
}

double RollRuler::leftDownbeat() const
{
    return _viewport.view().leftDownbeat(_playhead.value(), width());
}

void RollRuler::setCoveredLeft(int px)
{
    if (_coveredLeft == px)
        return;
    _coveredLeft = px;
    update();
}

RulerMarks RollRuler::marks() const
{
    RulerMarks marks = RulerScale::marksFor(leftDownbeat(), _viewport.view().pixelsPerDownbeat(), width(), _store.bpm(),
                                            RulerScale::boundariesFor(_boundaries, _store.segments()));
    // A label is written whole or not at all: never under the lane chips, never cut by the right edge.
    const QFontMetricsF labelMetrics(uiFont(kLabelSize, QFont::Normal));
    const QFontMetricsF minuteMetrics(uiFont(kMinuteLabelSize, kMinuteLabelWeight));
    // Both edges are inclusive. With 100 px covered, a label at x 97 fits, since its text begins
    // at 100; on a 400 px ruler a 20 px text fits up to x 377.
    const auto fits = [this](double x, double textWidth) {
        return x + kLabelInset >= _coveredLeft && x + kLabelInset + textWidth <= width();
    };
    // Only the texts are removed. The ticks and minute lines stay in their own lists, so a mark
    // whose label does not fit is still drawn.
    marks.downbeatLabels.removeIf([&](const RulerMarks::Label& label) {
        return !fits(label.x, labelMetrics.horizontalAdvance(label.text));
    });
    // The measured string must have the same form as the one staticLayer() draws, or the fit would
    // be judged on the wrong width.
    marks.minuteLabels.removeIf([&](const RulerMarks::Minute& minute) {
        return !fits(minute.x, minuteMetrics.horizontalAdvance(QStringLiteral("%1:00").arg(minute.minute)));
    });
    return marks;
}

// Works from the current state and not from the cached picture, so the answer does not depend on a
// paint having taken place.
QStringList RollRuler::drawnKeys() const
{
    QStringList keys;
    const RulerMarks current = marks();
    for (const RulerMarks::Label& label : current.downbeatLabels)
        keys.append(QStringLiteral("roll_ruler_db_") + label.text);
    for (const RulerMarks::Minute& minute : current.minuteLabels)
        keys.append(QStringLiteral("roll_ruler_minute_%1").arg(minute.minute));
    if (xOfPlayhead())
        keys.append(QStringLiteral("roll_ruler_playhead"));
    if (xOfScrub())
        keys.append(QStringLiteral("roll_ruler_scrub"));
    return keys;
}

QString RollRuler::describe() const
{
    if (_dragDownbeat)
        return ProductCopy::pianoRulerReleaseToJump(wholeText(*_dragDownbeat));
    const double left = leftDownbeat();
    const double right = left + _viewport.view().visibleSpan(width());
    // Rounds inwards to name only whole downbeats within view: edges at 3.2 and 10.7 are read out
    // as 4 and 10.
    return ProductCopy::pianoRulerShowing(QString::number(qint64(std::ceil(left))),
                                          QString::number(qint64(std::floor(right))));
}

QString RollRuler::tapHint() const
{
    // Takes the middle of the ruler because that is where the accessibility press action commits.
    return ProductCopy::pianoRulerTapHint(wholeText(downbeatAt(width() / 2.0)));
}

double RollRuler::downbeatAt(double x) const
{
    // Only the low end is limited here; no upper bound for the end of the mix is applied.
    return std::max(0.0, _viewport.view().downbeatAtX(x, _playhead.value(), width()));
}

void RollRuler::commitAt(double x)
{
    // commit() does not check _interactive itself, so this public entry does it for callers that
    // bypass the mouse handlers.
    if (_interactive)
        commit(downbeatAt(x));
}

void RollRuler::commit(double downbeat)
{
    // Cleared before the callback, so that code run by _seek already sees the drag as over. The
    // downbeat was passed by value and outlives this reset even when it came from _dragDownbeat.
    _dragDownbeat.reset();
    _dragging = false;
    update();
    if (_seek)
        _seek(downbeat);
}

// Ends a press or drag without seeking. A repaint is needed only if a scrub line was showing.
void RollRuler::cancelDrag()
{
    _pressed = false;
    _dragging = false;
    if (_dragDownbeat) {
        _dragDownbeat.reset();
        update();
    }
}

std::optional<double> RollRuler::xOfPlayhead() const
{
    const double playhead = _playhead.value();
    // The playhead goes in twice: as the downbeat to place and as the playhead the view needs for
    // its layout. Positions from 0 to the width, both included, count as visible.
    const double x = _viewport.view().xOf(playhead, playhead, width());
    return x < 0 || x > width() ? std::nullopt : std::optional<double>(x);
}

std::optional<double> RollRuler::xOfScrub() const
{
    if (!_dragDownbeat)
        return std::nullopt;
    const double x = _viewport.view().xOf(*_dragDownbeat, _playhead.value(), width());
    return x < 0 || x > width() ? std::nullopt : std::optional<double>(x);
}

const QPixmap& RollRuler::staticLayer()
{
    // The marks are computed even when the picture can be reused, because they are part of the
    // key; the cache saves the painting, not this step.
    const RulerMarks current = marks();
    LayerKey key{_viewport.view().pixelsPerDownbeat(), leftDownbeat(), size(), current.tickSpacing,
                 current.minuteSpacing, current.boundaries, _coveredLeft};
    if (key == _layerKey && !_layer.isNull())
        return _layer;
    _layerKey = std::move(key);
    const double dpr = devicePixelRatioF();
    // The pixmap is sized in device pixels and then given the ratio, so the painter below works in
    // widget units: 100 x 28 at a ratio of 1.5 becomes 150 x 42 pixels.
    _layer = QPixmap((QSizeF(size()) * dpr).toSize());
    _layer.setDevicePixelRatio(dpr);
    // Transparent, so that the background painted by the parent shows between the marks.
    _layer.fill(Qt::transparent);
    QPainter painter(&_layer);
    const double h = height();
    painter.fillRect(QRectF(0, h - 1, width(), 1), grey(kBaselineAlpha));
    for (const double x : current.ticks)
        painter.fillRect(QRectF(x - 0.5, h * kTickTopShare, 1, h * (1 - kTickTopShare)), grey(kTickAlpha));
    for (const RulerMarks::Minute& minute : current.minuteLines)
        painter.fillRect(QRectF(minute.x - 0.75, 0, 1.5, h), grey(kMinuteAlpha));
    for (const double x : current.boundaries)
        painter.fillRect(QRectF(x - 0.75, h * kBoundaryTopShare, 1.5, h * (1 - kBoundaryTopShare)), grey(kBoundaryAlpha));

    StaticTextCache& texts = StaticTextCache::shared();
    const QFont labelFont = uiFont(kLabelSize, QFont::Normal);
    painter.setPen(QColor::fromRgba(Palette::kSecondaryText));
    painter.setFont(labelFont);
    for (const RulerMarks::Label& label : current.downbeatLabels)
        painter.drawStaticText(QPointF(label.x + kLabelInset, 2), texts.text(label.text, labelFont));
    const QFont minuteFont = uiFont(kMinuteLabelSize, kMinuteLabelWeight);
    painter.setFont(minuteFont);
    for (const RulerMarks::Minute& minute : current.minuteLabels) {
        const QStaticText& text = texts.text(QStringLiteral("%1:00").arg(minute.minute), minuteFont);
        // Minute labels stand on the baseline while downbeat labels hang from the top. With a
        // height of 28 and a text 12 high, the top is at 28 - 1 - 12 = 15.
        painter.drawStaticText(QPointF(minute.x + kLabelInset, h - 1 - text.size().height()), text);
    }
    return _layer;
}

void RollRuler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, staticLayer());
    const QColor primary = QColor::fromRgba(Palette::kAccent);
    if (const std::optional<double> scrub = xOfScrub()) {
        QColor line = primary;
        line.setAlphaF(float(kScrubAlpha));
        painter.fillRect(QRectF(*scrub - kScrubWidth / 2, 0, kScrubWidth, height()), line);
    }
    // Drawn last so that it stays on top of the scrub line. Its box starts 2 px above the widget,
    // so it spans y from -2 to 16.
    if (const std::optional<double> marker = xOfPlayhead())
        PaintedIcons::downTriangle(painter, QRectF(*marker - kMarkerSize / 2, -2, kMarkerSize, kMarkerSize), primary);
}

void RollRuler::mousePressEvent(QMouseEvent* event)
{
    // A press only notes where it began; nothing is sought until the release shows whether it was
    // a tap or a drag.
    if (!_interactive || event->button() != Qt::LeftButton)
        return;
    _pressed = true;
    _dragging = false;
    _pressedAt = event->position().toPoint();
}

void RollRuler::mouseMoveEvent(QMouseEvent* event)
{
    if (!_pressed)
        return;
    const QPoint at = event->position().toPoint();
    // Only horizontal travel counts. Once dragging, the threshold is not applied again, so the
    // scrub can return to where the press began.
    if (!_dragging && std::abs(at.x() - _pressedAt.x()) <= QApplication::startDragDistance())
        return;
    _dragging = true;
    _dragDownbeat = downbeatAt(at.x());
    update();
}

void RollRuler::mouseReleaseEvent(QMouseEvent* event)
{
    if (!_pressed || event->button() != Qt::LeftButton)
        return;
    _pressed = false;
    // A drag commits the downbeat its last move showed, not the position of the release, so the
    // jump goes where the scrub line stood. A tap commits the position of the release.
    if (_dragging) {
        if (_dragDownbeat)
            commit(*_dragDownbeat);
        return;
    }
    commit(downbeatAt(event->position().x()));
}

void RollRuler::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && (_dragging || _pressed)) {
        cancelDrag();
        // Returning without the base call keeps the event accepted, so Escape does not also travel
        // on to a parent widget. The button may still be down, but its release no longer seeks.
        return;
    }
    QWidget::keyPressEvent(event);
}

void RollRuler::hideEvent(QHideEvent* event)
{
    // The release may not arrive while hidden, and a drag left in place would show its scrub line
    // again on the next show.
    cancelDrag();
    QWidget::hideEvent(event);
}
