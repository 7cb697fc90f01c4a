#pragma once

#include "state/published_value.h"
#include "widgets/timeline/roll_display_list.h"
#include "widgets/timeline/roll_display_list_builder.h"

#include <QCoroFwd>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

class AlbumArtImages;
class CatalogProcessingStore;
class MixStore;
class QPainter;
class RollViewportStore;
struct RollFrame;

// The timeline's lanes, band and now line, painted in one widget. A change
// of the mix's content, the view or the size builds a display list for the
// view and 4 downbeats either side, and so does a playback report that
// switches the active lane or carries the position past the end of a section
// with alternatives; any other report, like each frame of the playhead, only
// translates it
// and repaints what follows the playhead (the now line and the lit words of
// the active lane, or everything while the view follows). When the view
// moves past what was built, the list is built again, so the whole view is
// painted at any width. The backdrop is kept from list to list and painted
// again only when the size or the row frames change; its buffer for a new
// size is made off the window's thread, and until it comes the backdrop is
// painted straight in.
class RollCanvas final : public QWidget {
    Q_OBJECT

public:
    RollCanvas(const MixStore& store, const RollViewportStore& viewport, const PublishedValue<double>& playhead,
               AlbumArtImages* art = nullptr, QWidget* parent = nullptr);
    ~RollCanvas() override;

    [[nodiscard]] const RollDisplayList& displayList() const { return _list; }
    // The device-pixel size of the backdrop's buffer; empty until one has come.
    [[nodiscard]] QSize backdropBufferSize() const { return _backdrop.size(); }
    // Paints the current frame where `exposed` (widget pixels) needs it; what a paint event does.
    void paintFrame(QPainter& painter, const QRectF& exposed);
    // Lane id → run key → half, for telling which of two overlapping runs a point means.
    [[nodiscard]] QHash<QString, QHash<QString, int>> laneHalves() const { return _builder.halves(); }
    // The songs' preparation, shown as chips on the section tiles; none shows none.
    void setProcessingStore(CatalogProcessingStore* processing);

signals:
    // Each time the display list was built anew.
    void displayListBuilt();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void prepareBackdrop(QSize size, qreal devicePixelRatio);
    QCoro::Task<void> takeBackdrop(QFuture<QImage> coming);
    void onPlaybackChanged();
    void onPlayheadMoved();
    [[nodiscard]] RollFrame frameAt(double playhead);
    [[nodiscard]] double offsetFor(double playhead) const;
    [[nodiscard]] std::optional<double> nowLineAt(double playhead) const;
    // Where words of the active lane light up or go out between two playheads.
    [[nodiscard]] QRegion wordChanges(double from, double to, double offset) const;

    const MixStore& _store;
    const RollViewportStore& _viewport;
    const PublishedValue<double>& _playhead;
    QPointer<AlbumArtImages> _art;
    QPointer<CatalogProcessingStore> _processing;
    RollDisplayListBuilder _builder;
    RollDisplayList _list;
    QImage _backdrop;  // background and row frames of the current list
    bool _backdropStale = true;  // the list's row frames or size changed since it was painted
    bool _backdropComing = false;  // a buffer is being made
    double _framePlayhead = 0;
    // The playback readings the current list was built with.
    QString _builtLaneId;
    double _builtDownbeat = 0;
};
