#pragma once

#include "widgets/tiles/kept_picture.h"

#include <QLabel>

// A label of plain text without a frame that keeps its last picture. Floating
// over a canvas that repaints every frame, it is repainted with the canvas;
// laying its text out anew each time would cost more than copying it.
class KeptTextLabel final : public QLabel {
    Q_OBJECT
public:
    explicit KeptTextLabel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // What the kept picture shows, beside what the widget's own change events report.
    struct Drawn {
        QString text;
        Qt::Alignment alignment;
        int margin = 0;
        bool operator==(const Drawn&) const = default;
    };

    KeptPicture _picture{*this};
    Drawn _drawn;
};
