#pragma once

#include <QRgb>

class QLabel;
class QString;
class QWidget;

// The labels of the settings sections, always plain text.
namespace SettingsText {
[[nodiscard]] QLabel* heading(const QString& text, QWidget* parent);
[[nodiscard]] QLabel* body(const QString& text, QWidget* parent);
// Grey explanatory text.
[[nodiscard]] QLabel* caption(const QString& text, QWidget* parent);
// Body text in `color` (the error red, the warning amber).
[[nodiscard]] QLabel* colored(const QString& text, QRgb color, QWidget* parent);
}  // namespace SettingsText
