#pragma once

class QWidget;

// Takes `widget` off screen and out of its parent at once and deletes it
// when control is back in the event loop, as a widget whose own signal may
// be running (a pressed button that caused its replacement) needs.
void discardLater(QWidget* widget);

// The same for every widget directly under `box`.
void discardChildrenLater(QWidget* box);
