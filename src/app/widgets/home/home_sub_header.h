#pragma once

#include "widgets/theme/theme_icon.h"

#include <QString>

class QWidget;

// The small heading of a part of the home's drawer: its icon and its title.
[[nodiscard]] QWidget* homeSubHeader(const QString& title, ThemeIcon icon, QWidget* parent);
