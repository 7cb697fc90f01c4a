#pragma once

#include <QFont>

// The application font at a pixel size and weight (100 … 900).
[[nodiscard]] QFont uiFont(double pixelSize, int weight);
