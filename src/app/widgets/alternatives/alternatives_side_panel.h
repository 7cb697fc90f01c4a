#pragma once

#include "widgets/alternatives/alternatives_panel_props.h"

#include <QFrame>
#include <QPointF>

#include <optional>
#include <vector>

class QVBoxLayout;

// The column of the alternatives panel: header, error banner, rows or the
// empty line, and the footer. It keeps the keyboard focus while shown
// (Escape closes), swallows taps so they never reach the scrim, closes on a
// quick swipe to the left and hands a tap on a row to that row.
class AlternativesSidePanel final : public QFrame {
    Q_OBJECT

public:
    static inline const QString kKey = QStringLiteral("alternatives_panel");
    // A horizontal drag that ends faster than this to the left closes the panel.
    static constexpr double kCloseVelocity = -200;
    // Only the pointer's last moves count for the velocity.
    static constexpr qint64 kVelocityWindowMs = 100;

    explicit AlternativesSidePanel(QWidget* parent = nullptr);

    void setProps(AlternativesPanelProps props);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Sample {
        QPointF position;
        qint64 timeMs = 0;
    };

    void rebuild();
    [[nodiscard]] QWidget* buildHeader(QWidget* parent) const;
    [[nodiscard]] QWidget* buildErrorBanner(QWidget* parent) const;
    [[nodiscard]] QWidget* buildBody(QWidget* parent) const;
    [[nodiscard]] QWidget* buildFooter(QWidget* parent) const;
    void close() const;
    // Pixels per second to the right over the last samples; none without elapsed time.
    [[nodiscard]] std::optional<double> releaseVelocity() const;

    AlternativesPanelProps _props;
    QVBoxLayout* _column = nullptr;
    QWidget* _content = nullptr;
    std::vector<Sample> _samples;
    bool _dragging = false;
};
