#pragma once

#include "state/published_value.h"
#include "utils/timeline/ruler_marks.h"

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class MixStore;
class RollViewportStore;

// The ruler of a manual view: downbeat ticks and labels, minute lines,
// section boundaries and the playhead marker. For the host it seeks: a tap
// commits the downbeat under it, a horizontal drag shows a scrub line and
// commits where it ends (Escape cancels it); nothing left of downbeat 0.
// Ticks, labels and boundaries are kept in a picture redrawn only when the
// scale, the left edge, the width, the spacings or the lists change.
class RollRuler final : public QWidget {
    Q_OBJECT

public:
    RollRuler(const MixStore& store, const RollViewportStore& viewport, const PublishedValue<double>& playhead,
              QWidget* parent = nullptr);
    ~RollRuler() override;

    void setInteractive(bool interactive);
    [[nodiscard]] bool interactive() const { return _interactive; }
    void setSeekAction(std::function<void(double)> seek) { _seek = std::move(seek); }
    // The survey's section starts; empty uses the loaded segments' starts.
    void setBoundaries(QList<double> boundaries);
    // The ruler's left `px` lie under the lane chips: no label is written there.
    void setCoveredLeft(int px);

    [[nodiscard]] double leftDownbeat() const;
    [[nodiscard]] RulerMarks marks() const;
    // Keys of what is drawn now: "roll_ruler_db_" + label, "roll_ruler_minute_" + minute,
    // "roll_ruler_playhead", "roll_ruler_scrub".
    [[nodiscard]] QStringList drawnKeys() const;
    [[nodiscard]] std::optional<double> dragDownbeat() const { return _dragDownbeat; }
    // The value read out to assistive technology.
    [[nodiscard]] QString describe() const;
    [[nodiscard]] QString tapHint() const;
    // The downbeat under x, never before 0.
    [[nodiscard]] double downbeatAt(double x) const;
    // Seeks to the downbeat under x (also the accessibility actions).
    void commitAt(double x);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void commit(double downbeat);
    void cancelDrag();
    [[nodiscard]] std::optional<double> xOfPlayhead() const;
    [[nodiscard]] std::optional<double> xOfScrub() const;
    [[nodiscard]] const QPixmap& staticLayer();

    const MixStore& _store;
    const RollViewportStore& _viewport;
    const PublishedValue<double>& _playhead;
    bool _interactive = false;
    std::function<void(double)> _seek;
    QList<double> _boundaries;
    int _coveredLeft = 0;
    std::optional<double> _dragDownbeat;
    bool _pressed = false;
    bool _dragging = false;
    QPoint _pressedAt;
    // What the picture of ticks, labels and boundaries was drawn for.
    struct LayerKey {
        double pixelsPerDownbeat = 0;
        double left = 0;
        QSize size;
        int tickSpacing = 0;
        double minuteSpacing = 0;
        QList<double> boundaries;
        int coveredLeft = 0;

        bool operator==(const LayerKey&) const = default;
    };
    QPixmap _layer;
    LayerKey _layerKey;
};
