#pragma once

#include "widgets/theme/theme_icon.h"

#include <QFrame>
#include <QRgb>

#include <optional>

class QHBoxLayout;
class QLabel;
class ThemeIconView;

// One status banner over the mix page: a pill with an icon and text in the
// banner's colour, as wide as its content (up to its parent's width less a
// margin), with room for a button after the text. Once placed it fits itself
// again whenever its content wants another size (a font or style that
// reaches a button after the pill was sized), so nothing in it is clipped.
class StatusBannerPill final : public QFrame {
    Q_OBJECT

public:
    StatusBannerPill(const QString& key, QWidget* parent);

    // Icon, colour, text and the most lines the text may take.
    void setContent(std::optional<ThemeIcon> icon, QRgb color, const QString& text, int maxLines);
    [[nodiscard]] QLabel* label() const { return _label; }
    [[nodiscard]] QHBoxLayout* row() const { return _row; }
    [[nodiscard]] QRgb color() const { return _color; }
    // Centred across `width`, its top at `top`.
    void placeAt(int top, int width);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Sized to its content and centred in its place; nothing when already so.
    void fit();

    QRgb _color = 0;
    std::optional<ThemeIcon> _iconKind;
    QString _text;
    int _maxLines = 0;
    std::optional<int> _top;  // where it was placed, across `_areaWidth`
    int _areaWidth = 0;
    QHBoxLayout* _row;
    ThemeIconView* _icon = nullptr;
    QLabel* _label;
};
