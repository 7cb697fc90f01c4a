/*
 * Turns each text and colour given to `addChip` into a small outlined label and appends it to a
 * wrapping layout.
 */
#include "widgets/onboarding/stat_chip_view.h"

#include "widgets/chip_flow_layout.h"
#include "widgets/theme/type_scale.h"

#include <QLabel>

namespace {

QString pillStyle(QRgb color)
{
    // `name()` gives #rrggbb without alpha, so 0x80ff0000 becomes #ff0000, which fills both `%1`
    // places below.
    const QString name = QColor::fromRgba(color).name();
    return QStringLiteral("QLabel { color: %1; border: 1px solid %1; border-radius: 11px; padding: 2px 10px; }").arg(name);
}

}  // namespace

StatChipRow::StatChipRow(QWidget* parent)
    : QWidget(parent)
    , _flow(new ChipFlowLayout(this, 8))
{
    _flow->setContentsMargins(0, 0, 0, 0);
}

void StatChipRow::addChip(const QString& text, QRgb color)
{
    auto* chip = new QLabel(text, this);
    chip->setTextFormat(Qt::PlainText);
    chip->setFont(TypeScale::appFont(TypeScale::kCaptionPx));
    chip->setStyleSheet(pillStyle(color));
    _flow->addWidget(chip);
}
