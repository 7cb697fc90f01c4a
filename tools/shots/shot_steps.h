#pragma once

class QWidget;

namespace ShotSteps {

// Reports on standard error a step that could not be taken; answers false.
bool fail(const char* step);

// An empty top-level page painted in the app's background.
[[nodiscard]] QWidget* darkPage();

}  // namespace ShotSteps
