/*
 * Paints a small checkable button by hand: an outlined rounded box with centred text, filled with
 * the accent colour and lettered in black while checked. The constructor stores the label as the
 * button text and sets the font, and both the size hint and the painting work from these two.
 */
#include "widgets/timeline/roll_lane_chip.h"

#include "constants/palette.h"
#include "widgets/tiles/ui_font.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double kTextSize = 10;
constexpr int kWeight = 600;
constexpr double kPaddingX = 8;
constexpr double kLaneChipRadius = 10;
constexpr double kLaneChipBorderAlpha = 0.5;

}  // namespace

RollLaneChip::RollLaneChip(const QString& laneId, const QString& label, const QString& spokenLabel, QWidget* parent)
    : QAbstractButton(parent)
    , _laneId(laneId)
{
    setObjectName(QStringLiteral("roll_lane_chip_") + laneId);
    setText(label);
    setAccessibleName(spokenLabel);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFont(uiFont(kTextSize, kWeight));
}

// Only the width gets padding: a label 31.2 px wide asks for 31.2 + 16 = 47.2, rounded up to 48 so
// that the text is not cut.
QSize RollLaneChip::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(text()) + 2 * kPaddingX)), int(std::ceil(metrics.height()))};
}

void RollLaneChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor border = QColor::fromRgba(Palette::kSecondaryText);
    border.setAlphaF(float(kLaneChipBorderAlpha));
    painter.setPen(QPen(border, 1));
    painter.setBrush(isChecked() ? QColor::fromRgba(Palette::kAccent) : QColor(Qt::transparent));
    // The 1 px pen is centred on the path, so a half-pixel inset keeps the whole outline inside
    // the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(box, kLaneChipRadius, kLaneChipRadius);
    painter.setPen(isChecked() ? QColor(Qt::black) : QColor::fromRgba(Palette::kSecondaryText));
    painter.drawText(box, Qt::AlignCenter, text());
}
