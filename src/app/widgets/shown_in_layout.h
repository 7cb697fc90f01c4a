#pragma once

class QWidget;

// Shows or hides a widget that lives in a layout. Hiding takes it out of the
// layout; showing only undoes an earlier hide, so a widget that has no
// parent yet never opens as a window of its own.
void setShownInLayout(QWidget* widget, bool shown);
