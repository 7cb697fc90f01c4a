#pragma once

#include <QRgb>
#include <QWidget>

class ChipFlowLayout;

// The counts of a finished scan as small pills whose frame and text take the
// chip's colour, in a row that wraps.
class StatChipRow final : public QWidget {
    Q_OBJECT

public:
    explicit StatChipRow(QWidget* parent = nullptr);

    void addChip(const QString& text, QRgb color);

private:
    ChipFlowLayout* _flow;
};
