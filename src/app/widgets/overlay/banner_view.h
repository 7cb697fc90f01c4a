#pragma once

#include "widgets/overlay/banner.h"

#include <QFrame>

// The widget of the banner on screen.
class BannerView final : public QFrame {
    Q_OBJECT

public:
    BannerView(const Banner& banner, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
