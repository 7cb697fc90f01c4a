#pragma once

#include <QRgb>

class QLabel;
class QPushButton;
class QString;
class QWidget;
struct OverlayAction;

// The parts the snack bars, banners and dialogs are made of.
namespace OverlayText {
// A wrapping label that shows `text` as plain text, never as markup.
[[nodiscard]] QLabel* plainLabel(const QString& text, QRgb color, QWidget* parent);
// A text button for `action`; pressing it runs `onPressed`.
[[nodiscard]] QPushButton* actionButton(const OverlayAction& action, QWidget* parent);
}  // namespace OverlayText
