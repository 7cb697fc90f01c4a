#pragma once

#include <QString>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

// The parts every screen of the first-run wizard is made of. All text is
// shown as typed, never as markup: much of it comes from the engine.
namespace OnboardingBlocks {

// Room beside the text of a button that stands alone.
inline constexpr int kButtonPadding = 32;
// How wide a screen's column grows at most.
inline constexpr int kColumnMaxWidth = 560;

// The screen's heading.
[[nodiscard]] QLabel* heading(const QString& text, QWidget* parent);
// A secondary line of text; `key` names it when not empty.
[[nodiscard]] QLabel* sub(const QString& text, const QString& key, QWidget* parent);
// One line of secondary text cut with an ellipsis (a file or song path).
[[nodiscard]] QLabel* pathLine(QWidget* parent);
// The filled accent button of a screen.
[[nodiscard]] QPushButton* primaryButton(const QString& text, const QString& key, QWidget* parent);
// An outlined button.
[[nodiscard]] QPushButton* secondaryButton(const QString& text, const QString& key, QWidget* parent);
// The small grey "Skip for now" button.
[[nodiscard]] QPushButton* skipButton(QWidget* parent);
// A linear progress bar; see `setBarFraction`.
[[nodiscard]] QProgressBar* bar(QWidget* parent);
// Fills `bar` to `fraction` (0 to 1); none shows the busy animation.
void setBarFraction(QProgressBar* bar, std::optional<double> fraction);
// A vertical scroll view that centres `column` (at most `kColumnMaxWidth`
// wide) while it is shorter than the view, and scrolls it when taller.
[[nodiscard]] QWidget* centredScrollable(QWidget* column, QWidget* parent);
// The same view with the column at its top.
[[nodiscard]] QWidget* topScrollable(QWidget* column, QWidget* parent);
// Sets the text of `label` and shows it, or hides it when `text` is none.
void showText(QLabel* label, const std::optional<QString>& text);

// The range of `setBarFraction`'s bar.
inline constexpr int kBarSteps = 1000;

}  // namespace OnboardingBlocks
