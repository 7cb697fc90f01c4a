#pragma once

#include "widgets/theme/theme_icon.h"

#include <QPushButton>
#include <QRgb>

#include <optional>

class PoolRebuildMarker;
class QLabel;
class ThemeIconView;

// A pressable chip of the current-mix card: an icon and one line of text on
// a rounded outline. While the lane it names is being rebuilt, the pool
// rebuild marker takes the icon's place and the text turns grey.
class CardChip final : public QPushButton {
    Q_OBJECT

public:
    static constexpr int kIconPx = 14;

    // `markerKey` empty: the chip never shows the rebuild marker.
    CardChip(const QString& key, const QString& markerKey, QWidget* parent = nullptr);

    void setIcon(ThemeIcon icon, QRgb color);
    void setChipText(const QString& text, bool rebuilding = false);
    [[nodiscard]] QString chipText() const;
    [[nodiscard]] PoolRebuildMarker* marker() const { return _marker; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeIconView* _icon = nullptr;
    PoolRebuildMarker* _marker = nullptr;
    QLabel* _text;
    std::optional<ThemeIcon> _iconKind;
    QRgb _iconColor = 0;
};
