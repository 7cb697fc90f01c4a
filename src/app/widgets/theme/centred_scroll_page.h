#pragma once

#include <Qt>

class QScrollArea;
class QWidget;

// Fills `page` with a frameless scroll area that shows `content` centred
// across, and down unless `vertical` is Qt::AlignTop. The content takes the
// page's width up to its own maximum width, so its wrapped lines are
// measured at the width they are shown in.
QScrollArea* placeCentredInScroll(QWidget* page, QWidget* content, Qt::Alignment vertical = Qt::AlignVCenter);
