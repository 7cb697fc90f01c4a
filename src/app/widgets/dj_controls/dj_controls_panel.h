#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <optional>

class DjControlRequests;
class MixStore;
class QFrame;
class QPushButton;

// The host's DJ controls, floating at the lower left of the mix page's
// stack (`parent`): a small "DJ" badge that expands into a panel of smooth
// skips, a downbeat jump, the target tempo, undo and the commit horizon.
// A guest sees neither. Escape, or a click (not a drag) outside, collapses
// the panel; the body exists only while expanded, the typed downbeat
// survives collapsing.
class DjControlsPanel final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLeft = 12;
    static constexpr int kBottom = 76;
    static constexpr int kMaxWidth = 340;
    static constexpr int kMinMaxHeight = 180;
    static constexpr int kHeightReserve = 132;
    static constexpr double kClickSlopPx = 18;
    static inline const QString kBadgeKey = QStringLiteral("dj-queue-collapsed-badge");
    static inline const QString kPanelKey = QStringLiteral("dj-queue-expanded-panel");
    static inline const QString kCollapseKey = QStringLiteral("dj-queue-collapse");
    static inline const QString kBodyKey = QStringLiteral("dj-panel-body-scroll");

    DjControlsPanel(MixStore* mix, DjControlRequests* requests, QWidget* parent);
    ~DjControlsPanel() override;

    [[nodiscard]] bool expanded() const { return _expanded; }
    void expand();
    void collapse();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    [[nodiscard]] QFrame* buildExpanded();
    void refreshRole();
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
};
