#pragma once

#include <QRgb>

class QAbstractButton;
class QColor;
class QLabel;
class QPushButton;
class QWidget;

// The roles a widget takes in the look: each sets the colours and font of
// one kind of control from the palette, so screens never pick colours.
namespace ThemeRoles {
// A button filled with the accent colour and white text.
void makeFilledButton(QPushButton* button);
// A flat button whose label is coloured text, as dialog and snack-bar
// actions. An accent label is lifted toward white to read on dark surfaces.
void makeTextButton(QAbstractButton* button, QRgb color);
// A button with a thin border and no fill, its label and border in `color`.
void makeOutlinedButton(QPushButton* button, QRgb color);
// The accent as text and icons on the dark surfaces show it.
[[nodiscard]] QColor accentOnDark();
// Grey explanatory text at the caption size.
void makeCaption(QLabel* label);
// The heading of a section or dialog.
void makeTitle(QLabel* label);
// Text colour of a label or button.
void setTextColor(QWidget* widget, QRgb color);
// A widget that fills its background with `color`.
void setBackground(QWidget* widget, QRgb color);
}  // namespace ThemeRoles
