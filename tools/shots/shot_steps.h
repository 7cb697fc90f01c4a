#pragma once

class QString;
class QWidget;

namespace ShotSteps {

// Reports on standard error a step that could not be taken; answers false.
bool fail(const char* step);

// An empty top-level page painted in the app's background.
[[nodiscard]] QWidget* darkPage();

// Presses the widget named `key` under `root` as a click would: a button is
// clicked, any other widget gets a left press and release at its centre.
// Answers false when there is no such widget.
bool tap(QWidget* root, const QString& key);

}  // namespace ShotSteps
