#pragma once

#include <QWidget>

class QFrame;

// The inspector under the timeline on narrow windows: a handle strip that
// expands or collapses the sheet by a tap or at the end of a vertical drag,
// and the inspector below it.
class InspectorSheet final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kKey = QStringLiteral("inspector_sheet");
    static inline const QString kHandleKey = QStringLiteral("inspector_sheet_handle");
    static constexpr int kHandleHeight = 20;

    // Takes `content` as the inspector shown below the handle.
    InspectorSheet(QWidget* content, QWidget* parent);

    [[nodiscard]] bool expanded() const { return _expanded; }
    void setExpanded(bool expanded);
    // The end of a vertical drag: upwards (negative) expands, anything else collapses.
    void endDrag(double verticalVelocity);

signals:
    void expandedChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* _handle;
    QWidget* _content;
    bool _expanded = false;
    QPointF _pressAt;
    qint64 _pressMs = 0;
    bool _dragging = false;
};
