#pragma once

#include "widgets/playlists/theme_fill_message.h"

#include <QCoroFwd>
#include <QDialog>

#include <optional>

class QButtonGroup;
class QLabel;
class QLineEdit;

// What the theme dialog answers: the trimmed theme, the mode and the number of songs.
struct ThemeFillRequest {
    QString theme;
    ThemedMode mode = ThemedMode::main;
    int count = 25;
};

// Asks for a theme, a number of songs (1 to 500) and a mode to fill a
// playlist by. Fields are checked only when the user submits.
class ThemeFillDialog final : public QDialog {
    Q_OBJECT

public:
    static constexpr int kMaxCount = 500;
    static constexpr int kDefaultCount = 25;

    ThemeFillDialog(const QString& playlistName, QWidget* parent);

    // The count in `text`, when it is a whole number from 1 to 500.
    [[nodiscard]] static std::optional<int> parseCount(const QString& text);
    [[nodiscard]] const std::optional<ThemeFillRequest>& answer() const { return _answer; }

    // Opens the dialog over `context`'s window; none when cancelled.
    [[nodiscard]] static QCoro::Task<std::optional<ThemeFillRequest>> ask(QWidget* context, QString playlistName);

private:
    void submit();

    QLineEdit* _theme;
    QLabel* _themeError;
    QLineEdit* _count;
    QLabel* _countError;
    QButtonGroup* _mode;
    std::optional<ThemeFillRequest> _answer;
};
