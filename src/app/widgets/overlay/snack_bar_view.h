#pragma once

#include "widgets/overlay/snack_bar.h"

#include <QFrame>

// The widget of one snack bar on screen.
class SnackBarView final : public QFrame {
    Q_OBJECT

public:
    SnackBarView(const SnackBar& snackBar, QWidget* parent);

signals:
    void actionPressed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRgb _background;
};
