#pragma once

#include "platform/frame_ticker.h"

#include <QWidget>

#include <memory>

// A small round progress mark of unknown length: an arc of the accent colour
// that turns on its frame ticker while the widget shows. It takes no input,
// so what lies under it stays pressable.
class ProgressRing final : public QWidget {
    Q_OBJECT

public:
    // Without a ticker it turns with the toolkit's animation frames.
    ProgressRing(int sizePx, double strokePx, QWidget* parent = nullptr, std::unique_ptr<FrameTicker> ticker = {});
    ~ProgressRing() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::unique_ptr<FrameTicker> _ticker;
    double _stroke;
    double _angle = 0;
};
