#pragma once

#include <QString>

class QLabel;
class QWidget;

// A plain-text label that wraps, in the application font at `pixelSize`,
// with `key` as its object name.
[[nodiscard]] QLabel* wrappedLabel(const QString& key, const QString& text, int pixelSize, QWidget* parent);
