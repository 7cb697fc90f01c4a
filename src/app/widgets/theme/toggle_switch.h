#pragma once

#include <QCheckBox>

// An on/off switch: a rounded track with a round thumb that sits at the right
// and takes the accent colour when on. It keeps the check box's behaviour
// (click, space, `toggled`), only its look and its size differ.
class ToggleSwitch final : public QCheckBox {
    Q_OBJECT

public:
    static constexpr int kWidth = 44;
    static constexpr int kHeight = 28;
    static constexpr qreal kTrackWidth = 36;
    static constexpr qreal kTrackHeight = 14;
    static constexpr qreal kThumbDiameter = 20;

    explicit ToggleSwitch(QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override { return {kWidth, kHeight}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    [[nodiscard]] bool hitButton(const QPoint& position) const override;
};
