/*
 * Builds a display list for the downbeats in view and paints it over a cached backdrop image.
 * Store, viewport and size changes rebuild the list, while playhead movement shifts the existing
 * one sideways until the view leaves the range it covers. The playhead of the latest rebuild or
 * move is kept, so partial repaints agree with the pixels around them. The backdrop buffer is
 * prepared asynchronously, and until one of the right size arrives the backdrop is painted
 * straight into the widget.
 */
#include "widgets/timeline/roll_canvas.h"

#include "constants/lane_ids.h"
#include "constants/palette.h"
#include "platform/blank_image.h"
#include "services/album_art/album_art_images.h"
#include "services/album_art/clip_art.h"
#include "state/library/catalog_processing_store.h"
#include "state/mix_store.h"
#include "state/roll_viewport_store.h"
#include "utils/detached_task.h"
#include "utils/release_off_thread.h"
#include "widgets/timeline/roll_build_inputs.h"
#include "widgets/timeline/roll_painter.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Whether two lists paint the same backdrop: the size and the row frames.
bool sameBackdrop(const RollDisplayList& a, const RollDisplayList& b)
{
    const auto sameFrame = [](const RollDisplayList::Row& x, const RollDisplayList::Row& y) {
        return x.frame.rect == y.frame.rect && x.frame.fill == y.frame.fill && x.frame.border == y.frame.border
               && x.frame.borderWidth == y.frame.borderWidth;
    };
    // The four-iterator form of std::equal also compares lengths, so an added or removed row
    // counts as a different backdrop.
    return a.width == b.width && a.height == b.height
           && std::equal(a.rows.begin(), a.rows.end(), b.rows.begin(), b.rows.end(), sameFrame);
}

}  // namespace

RollCanvas::RollCanvas(const MixStore& store, const RollViewportStore& viewport, const PublishedValue<double>& playhead,
                       AlbumArtImages* art, QWidget* parent)
    : QWidget(parent)
    , _store(store)
    , _viewport(viewport)
    , _playhead(playhead)
    , _art(art)
    , _builder(&store, [art = QPointer<AlbumArtImages>(art)](const QString& clipId) {
        // The guarded pointer lets the builder ask about art even after the image store is
        // destroyed; the answer is then false.
        return art && art->hasAddress(clipId);
    })
{
    setObjectName(QStringLiteral("roll_canvas"));
    // Qt does not erase the background for an opaque widget, so every paint has to cover the whole
    // exposed area; the backdrop does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&_store, &MixStore::contentChanged, this, &RollCanvas::rebuild);
    connect(&_store, &MixStore::playbackChanged, this, &RollCanvas::onPlaybackChanged);
    connect(&_viewport, &RollViewportStore::changed, this, &RollCanvas::rebuild);
    connect(&_playhead, &ChangeNotifier::changed, this, &RollCanvas::onPlayheadMoved);
    if (art)
        connect(art, &AlbumArtImages::artChanged, this, qOverload<>(&QWidget::update));
    rebuild();
}

RollCanvas::~RollCanvas() = default;

// Passing null detaches the current store. The old connection is dropped first so that a replaced
// store can no longer trigger rebuilds here.
void RollCanvas::setProcessingStore(CatalogProcessingStore* processing)
{
    if (_processing == processing)
        return;
    if (_processing)
        disconnect(_processing, nullptr, this, nullptr);
    _processing = processing;
    if (_processing)
        connect(_processing, &CatalogProcessingStore::changed, this, &RollCanvas::rebuild);
    rebuild();
}

void RollCanvas::rebuild()
{
    const RollViewport& view = _viewport.view();
    const double width = this->width();
    _framePlayhead = _playhead.value();
    RollBuildInputs inputs;
    inputs.segments = _store.segments();
    inputs.activeLaneId = _store.activeLaneId();
    inputs.width = width;
    inputs.height = height();
    inputs.pixelsPerDownbeat = view.pixelsPerDownbeat();
    // The window follows the playhead as drawn, so a list built between two
    // playback reports still covers the view.
    inputs.windowLeft = view.leftDownbeat(_framePlayhead, width);
    inputs.windowRight = inputs.windowLeft + view.visibleSpan(width);
    inputs.switchPendingCompseg = _store.switchPendingCompseg();
    for (const QString& lane : LaneIds::kAll)
        inputs.pendingEdits.insert(lane, _store.pendingVocalEditsForLane(lane));
    inputs.currentDownbeat = _store.currentDownbeat();
    inputs.processing = _processing.data();
    // The lane and downbeat this list was built for are what onPlaybackChanged compares against to
    // decide whether a rebuild is due.
    _builtLaneId = inputs.activeLaneId;
    _builtDownbeat = inputs.currentDownbeat;
    RollDisplayList next = _builder.build(inputs);
    // The flag is only ever raised here, since several rebuilds can happen before a paint
    // refreshes the buffer. The comparison needs the old list, so it comes before the move.
    _backdropStale = _backdropStale || !sameBackdrop(_list, next);
    _list = std::move(next);
    update();
    emit displayListBuilt();
}

// Playback reports rebuild only when the active lane differs from the built one or the builder
// finds a past-state change between the two downbeats.
void RollCanvas::onPlaybackChanged()
{
    if (_store.activeLaneId() != _builtLaneId
        || RollDisplayListBuilder::pastChangesBetween(_store.segments(), _builtDownbeat, _store.currentDownbeat()))
        rebuild();
}

void RollCanvas::onPlayheadMoved()
{
    const double previous = _framePlayhead;
    const double playhead = _playhead.value();
    const RollViewport& view = _viewport.view();
    const double left = view.leftDownbeat(playhead, width());
    if (!_list.covers(left, left + view.visibleSpan(width()))) {
        rebuild();
        return;
    }
    // The offset and now line are measured for both playheads against the same list, so any
    // difference comes from the movement alone.
    const double previousOffset = offsetFor(previous);
    const std::optional<double> previousNowLine = nowLineAt(previous);
    _framePlayhead = playhead;
    const double offset = offsetFor(playhead);
    // A changed offset shifts all the row content, so the whole widget is repainted. Otherwise
    // only the word chips and the now line can differ.
    if (offset != previousOffset) {
        update();
        return;
    }
    QRegion changed = wordChanges(previous, playhead, offset);
    const std::optional<double> nowLine = nowLineAt(playhead);
    if (nowLine != previousNowLine) {
        const auto lineRect = [this](double x) {
            return QRectF(x - RollPainter::kNowLineWidth, 0, 2 * RollPainter::kNowLineWidth, height()).toAlignedRect();
        };
        // Both the old and the new position are repainted: the first erases the line, the second
        // draws it.
        if (previousNowLine)
            changed += lineRect(*previousNowLine);
        if (nowLine)
            changed += lineRect(*nowLine);
    }
    if (!changed.isEmpty())
        update(changed);
}

// Gives the list's horizontal shift in whole pixels. With the list's origin at 12, the view's left
// edge at 12.5 and 200 pixels per downbeat, the result is -100; a left edge of 12.502 gives
// -100.4, which rounds to -100 too, so such a small move needs no full repaint.
double RollCanvas::offsetFor(double playhead) const
{
    const RollViewport& view = _viewport.view();
    return std::round(-(view.leftDownbeat(playhead, width()) - _list.originDownbeat) * view.pixelsPerDownbeat());
}

std::optional<double> RollCanvas::nowLineAt(double playhead) const
{
    const double x = _viewport.view().xOf(playhead, playhead, width());
    if (x < 0 || x > width())
        return std::nullopt;
    return x;
}

QRegion RollCanvas::wordChanges(double from, double to, double offset) const
{
    QRegion changed;
    // The view's edges in list coordinates: an offset of -100 in an 800 pixel wide widget looks at
    // 100 to 900.
    const double left = -offset;
    const double right = width() - offset;
    for (const RollDisplayList::Row& row : _list.rows) {
        for (const RollDisplayList::Layer& layer : row.layers) {
            const auto [first, last] = layer.visible(left, right);
            for (std::size_t i = first; i < last; ++i) {
                for (const RollDisplayItem& part : layer.items()[i].children) {
                    // Only chips whose lit state flips are added, moved into widget coordinates
                    // and widened by two pixels on each side.
                    if (part.kind == RollItemKind::WordChip && part.isLitAt(from) != part.isLitAt(to))
                        changed += part.rect.translated(offset, 0).adjusted(-2, -2, 2, 2).toAlignedRect();
                }
            }
        }
    }
    return changed;
}

RollFrame RollCanvas::frameAt(double playhead)
{
    RollFrame frame;
    frame.offsetX = offsetFor(playhead);
    frame.playhead = playhead;
    frame.nowLineX = nowLineAt(playhead);
    if (_art) {
        frame.art = [art = _art](const QString& clipId) { return art ? art->art(clipId) : ClipArt{}; };
    }
    return frame;
}

void RollCanvas::paintFrame(QPainter& painter, const QRectF& exposed)
{
    const double dpr = painter.device()->devicePixelRatioF();
    // Buffer size in device pixels: 800 by 300 at a ratio of 1.5 needs 1200 by 450. The minimum of
    // one pixel keeps an empty widget from asking for an empty image.
    const QSize backdropSize = (QSizeF(_list.width, _list.height) * dpr).toSize().expandedTo(QSize(1, 1));
    if (_backdrop.size() != backdropSize || _backdrop.devicePixelRatio() != dpr) {
        prepareBackdrop(backdropSize, dpr);
        painter.save();
        painter.setClipRect(exposed, Qt::IntersectClip);
        RollPainter::paintBackdrop(painter, _list);
        painter.restore();
    } else {
        if (_backdropStale) {
            // Painted over in place: the background fill covers all of it.
            QPainter backdrop(&_backdrop);
            RollPainter::paintBackdrop(backdrop, _list);
            _backdropStale = false;
        }
        // The source rectangle is in image pixels, hence the scaling: at a ratio of 2, an exposed
        // corner at (10, 20) is read from (20, 40).
        painter.drawImage(exposed, _backdrop, QRectF(exposed.topLeft() * dpr, exposed.size() * dpr));
    }
    // Uses the stored playhead rather than the live value, because areas outside the exposed
    // rectangle still show that frame.
    RollPainter::paint(painter, _list, frameAt(_framePlayhead), exposed);
}

// One buffer at a time: the size is checked again by the paint after it comes.
void RollCanvas::prepareBackdrop(QSize size, qreal devicePixelRatio)
{
    if (_backdropComing)
        return;
    _backdropComing = true;
    startDetached(takeBackdrop(BlankImage::prepare(size, devicePixelRatio)), QStringLiteral("timeline"),
                  QStringLiteral("preparing the backdrop"));
}

QCoro::Task<> RollCanvas::takeBackdrop(QFuture<QImage> coming)
{
    // The widget can be destroyed during the wait, so members are touched only after this pointer
    // is checked.
    const QPointer<RollCanvas> self(this);
    co_await qCoro(coming).waitForFinished();
    // Taken rather than copied: a copy shared with the future would be
    // detached, in full, by the first paint into it.
    QImage image = coming.takeResult();
    if (!self)
        co_return;
    // Cleared before the null check, otherwise a failed allocation would block later requests.
    _backdropComing = false;
    if (image.isNull())
        co_return;  // no memory for it: the backdrop stays painted straight in, and the next paint asks again
    releaseOffThread(std::exchange(_backdrop, std::move(image)));
    // The new buffer holds no rows yet; the next paint has to fill it before copying from it.
    _backdropStale = true;
    update();
}

void RollCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    paintFrame(painter, event->rect());
}

void RollCanvas::resizeEvent(QResizeEvent* event)
{
    // The list depends on the widget's width and height, so a new size needs a new list.
    QWidget::resizeEvent(event);
    rebuild();
}
