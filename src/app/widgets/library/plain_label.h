#pragma once

#include <QString>

class QLabel;
class QWidget;

// A word-wrapped label that shows engine and library text as typed, never
// as markup; `key` becomes its object name when not empty.
[[nodiscard]] QLabel* plainLabel(const QString& text, const QString& key, QWidget* parent);
