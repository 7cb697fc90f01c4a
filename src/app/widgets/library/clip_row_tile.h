#pragma once

#include "widgets/library/readiness_dot.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>
#include <optional>

class AlbumArtImages;
class LibraryStore;
class SongRowPaintCache;
struct QueryClipRow;

// One trailing control of a song row, painted and hit-tested by the row.
struct RowControl {
    QString key;  // the control's stable key, followed by the clip id on screen
    QIcon icon;
    QString tooltip;
    bool enabled = true;
};

// Paints one song row of a `SongListModel`: the readiness dot (or the
// select-mode checkbox), the 34-px album art, the title with its "INST"
// badge, the artist line, the detail line and the caller's trailing
// controls; the row of the song selected in the library store is outlined
// in the accent colour. Every row has
// the same height, so the list never measures rows. The same geometry
// answers hit tests and tooltips, and a press is reported as what it hit.
// Laid-out texts are kept between paints.
class ClipRowTile : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class Part { none, row, leading, art, title, badge, control };

    struct Geometry {
        QRect leading;
        QRect dot;
        QRect art;
        QRect title;
        QRect badge;  // empty without the badge
        QRect artist;
        QRect detail;
        QList<QRect> controls;
    };

    struct Texts {
        QString title;
        QString artist;  // empty when there is none
        QString detail;  // empty when there is none
        bool detailIsGap = false;

        bool operator==(const Texts&) const = default;
    };

    struct Hit {
        Part part = Part::none;
        int control = -1;  // the control's index for `Part::control`
    };

    using ControlsOf = std::function<QList<RowControl>(const QueryClipRow& row, int index)>;

    // A row whose song is being carried stays in place, dimmed to this.
    static constexpr qreal kCarriedOpacity = 0.35;
    static inline const QString kBadgeText = QStringLiteral("INST");
    static inline const QString kBadgeTooltip = QStringLiteral("Instrumental, no lyrics");

    explicit ClipRowTile(QObject* parent = nullptr);
    ~ClipRowTile() override;

    void setArtImages(AlbumArtImages* images);
    void setPosture(const std::optional<ReadinessPosture>& posture) { _posture = posture; }
    void setSelecting(bool selecting) { _selecting = selecting; }
    [[nodiscard]] bool selecting() const { return _selecting; }
    void setCheckedIds(const QSet<QString>& ids) { _checked = ids; }
    [[nodiscard]] bool isChecked(const QString& clipId) const { return _checked.contains(clipId); }
    // Where the selected song is read from while painting; none: no row is outlined.
    void setSelection(LibraryStore* selection);
    void setControlsOf(ControlsOf controlsOf) { _controlsOf = std::move(controlsOf); }
    // The song being dragged out of this list, none while nothing is.
    void setCarriedClipId(const std::optional<QString>& clipId) { _carriedClipId = clipId; }
    [[nodiscard]] const std::optional<QString>& carriedClipId() const { return _carriedClipId; }
    // The opacity `row` is painted with: dimmed while it is carried.
    [[nodiscard]] qreal rowOpacity(const QueryClipRow& row) const;

    [[nodiscard]] static Texts textsOf(const QueryClipRow& row);
    [[nodiscard]] Geometry geometry(const QRect& rect, const QueryClipRow& row, const QFont& font) const;
    [[nodiscard]] Hit hitTest(const QRect& rect, const QueryClipRow& row, const QFont& font, const QPoint& point) const;
    [[nodiscard]] QList<RowControl> controlsOf(const QueryClipRow& row, int index) const;
    // The tooltip at `point`, empty where the row has none.
    [[nodiscard]] QString tooltipAt(const QRect& rect, const QueryClipRow& row, int index, const QFont& font, const QPoint& point) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Paints `row` as the list's `index`-th row into `option.rect`.
    void paintRow(QPainter* painter, const QStyleOptionViewItem& option, const QueryClipRow& row, int index) const;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index) override;

signals:
    // A press on the row outside its checkbox and controls.
    void rowTapped(int row);
    // A press on the checkbox in select mode (a press anywhere else too).
    void checkToggled(const QString& clipId);
    void controlPressed(const QString& key, const QString& clipId, int row);
    // Album art arrived; the rows in view repaint.
    void artArrived();

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index) override;

private:
    // The geometry for `texts`, whose title is `titleAdvance` wide in `font`.
    [[nodiscard]] Geometry geometryFor(const QRect& rect, const QueryClipRow& row, const QFont& font, const Texts& texts,
                                       int titleAdvance) const;
    void paintLeading(QPainter* painter, const Geometry& geometry, const QueryClipRow& row) const;
    void paintArt(QPainter* painter, const QRect& rect, const QString& clipId, qreal dpr) const;

    QPointer<AlbumArtImages> _images;
    std::optional<ReadinessPosture> _posture;
    bool _selecting = false;
    QSet<QString> _checked;
    QPointer<LibraryStore> _selection;
    std::optional<QString> _carriedClipId;
    ControlsOf _controlsOf;
    std::unique_ptr<SongRowPaintCache> _cache;
};

// The row that `index` of a song list shows, or null.
[[nodiscard]] const QueryClipRow* songRowAt(const QModelIndex& index);
