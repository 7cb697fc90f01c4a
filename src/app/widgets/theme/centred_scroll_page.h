#pragma once

class QWidget;

// Fills `page` with a frameless scroll area that shows `content` centred
// both ways. The content takes the page's width up to its own maximum
// width, so its wrapped lines are measured at the width they are shown in.
void placeCentredInScroll(QWidget* page, QWidget* content);
