#pragma once

#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <memory>
#include <optional>

class DjControlRequests;
class FrameTicker;
class MixStore;
class QFrame;
class QPushButton;

// The host's DJ controls, floating at the lower left of the mix page's
// stack (`parent`): a small "DJ" badge that expands into a panel of smooth
// skips, a downbeat jump, the target tempo, undo and the commit horizon.
// A guest sees neither. Escape, or a click (not a drag) outside, collapses
// the panel; the body exists only while expanded, the typed downbeat
// survives collapsing. The change between badge and panel grows or shrinks
// the outline over a short animation, anchored at the bottom left.
class DjControlsPanel final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLeft = 12;
    static constexpr int kBottom = 76;
    static constexpr int kMaxWidth = 340;
    static constexpr int kMinMaxHeight = 180;
    static constexpr int kHeightReserve = 132;
    static constexpr double kClickSlopPx = 18;
    static constexpr int kResizeMs = 180;
    static inline const QString kBadgeKey = QStringLiteral("dj-queue-collapsed-badge");
    static inline const QString kPanelKey = QStringLiteral("dj-queue-expanded-panel");
    static inline const QString kCollapseKey = QStringLiteral("dj-queue-collapse");
    static inline const QString kBodyKey = QStringLiteral("dj-panel-body-scroll");

    DjControlsPanel(MixStore* mix, DjControlRequests* requests, QWidget* parent);
    DjControlsPanel(MixStore* mix, DjControlRequests* requests, std::unique_ptr<FrameTicker> ticker,
                    QWidget* parent);
    ~DjControlsPanel() override;

    [[nodiscard]] bool expanded() const { return _expanded; }
    void expand();
    void collapse();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    [[nodiscard]] QFrame* buildExpanded();
    void refreshRole();
    // The outline the badge or the panel wants: the panel as tall as its body, up to its cap.
    [[nodiscard]] QSize restingSize() const;
    // Starts the change of outline from the current size to the resting one.
    void animateResize();
    void onResizeFrame(qint64 elapsedUs);
    void place();
    // Whether a pointer event sent to `receiver` lands outside the expanded panel.
    [[nodiscard]] bool outside(const QObject* receiver) const;

    QPointer<MixStore> _mix;
    DjControlRequests* _requests;
    bool _expanded = false;
    QString _jumpText = QStringLiteral("0");
    std::optional<QPoint> _pointerDown;
    QPushButton* _badge;
    QPointer<QFrame> _panel;
    std::unique_ptr<FrameTicker> _ticker;
    QSize _resizeFrom;
    // The animated outline while the ticker runs.
    std::optional<QSize> _animatedSize;
};
