#pragma once

#include "widgets/tiles/kept_picture.h"

#include <QAbstractButton>

// The swap badge on the section cell's corner: opens the other vocals.
class EndSectionBadge final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kSide = 16;  // a 12 px icon with 2 px around it

    explicit EndSectionBadge(QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KeptPicture _picture{*this};
};
