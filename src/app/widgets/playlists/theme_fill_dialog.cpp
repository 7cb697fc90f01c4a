/*
 * Builds the form for a theme fill and hands its checked input back to a coroutine. The static
 * ask() creates the dialog, awaits its end and returns the stored answer, or none. Add, or Return
 * in the theme field, leads to submit(), which either shows the errors and keeps the dialog open
 * or stores the request and accepts. The answer is therefore set only on the path that accepts.
 */
#include "widgets/playlists/theme_fill_dialog.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "widgets/library/plain_label.h"
#include "widgets/playlists/playlist_dialogs.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QCoroTask>

namespace {

constexpr int kCountFieldWidth = 76;

// Makes a line that starts empty and hidden, so it takes no room in the layout until submit()
// gives it text and shows it.
QLabel* errorLine(QWidget* parent, const QString& key)
{
    QLabel* label = plainLabel(QString(), key, parent);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(Palette::kErrorText).name()));
    label->hide();
    return label;
}

}  // namespace

ThemeFillDialog::ThemeFillDialog(const QString& playlistName, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("open_playlist_theme_dialog"));
    const QString title = ProductCopy::openPlaylistThemeDialogTitle(playlistName);
    setWindowTitle(title);
    setMinimumWidth(420);
    auto* column = new QVBoxLayout(this);
    QLabel* heading = plainLabel(title, QString(), this);
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    heading->setFont(font);
    column->addWidget(heading);

    auto* fields = new QHBoxLayout();
    auto* themeColumn = new QVBoxLayout();
    themeColumn->addWidget(plainLabel(QStringLiteral("Theme"), QString(), this));
    _theme = new QLineEdit(this);
    _theme->setObjectName(QStringLiteral("open_playlist_theme_field"));
    _theme->setAccessibleName(QStringLiteral("Theme"));
    _theme->setPlaceholderText(QStringLiteral("Describe a theme, such as heartbreak or neon city…"));
    themeColumn->addWidget(_theme);
    _themeError = errorLine(this, QStringLiteral("open_playlist_theme_error"));
    themeColumn->addWidget(_themeError);
    // The stretch of 1 gives the spare width to the theme, while the count box keeps its own
    // narrow width.
    fields->addLayout(themeColumn, 1);

    auto* countBox = new QWidget(this);
    countBox->setObjectName(QStringLiteral("open_playlist_theme_count"));
    auto* countColumn = new QVBoxLayout(countBox);
    countColumn->setContentsMargins(0, 0, 0, 0);
    countColumn->addWidget(plainLabel(QStringLiteral("Songs"), QString(), countBox));
    _count = new QLineEdit(QString::number(kDefaultCount), countBox);
    _count->setObjectName(QStringLiteral("open_playlist_theme_count_field"));
    _count->setAccessibleName(QStringLiteral("Songs"));
    _count->setFixedWidth(kCountFieldWidth);
    // This only hints at a digit keyboard on touch devices and restricts nothing, so parseCount()
    // still has to check the text.
    _count->setInputMethodHints(Qt::ImhDigitsOnly);
    countColumn->addWidget(_count);
    countColumn->addStretch(1);
    fields->addWidget(countBox, 0, Qt::AlignTop);
    column->addLayout(fields);
    // The count's error is too long for its narrow field: it gets a line of its own.
    _countError = errorLine(this, QStringLiteral("open_playlist_theme_count_error"));
    column->addWidget(_countError);

    auto* modeRow = new QWidget(this);
    modeRow->setObjectName(QStringLiteral("open_playlist_theme_mode"));
    auto* modeLayout = new QHBoxLayout(modeRow);
    modeLayout->setContentsMargins(0, 0, 0, 0);
    modeLayout->setSpacing(0);
    // A button group is exclusive by default: checking one mode unchecks the other, and the
    // checked one can't be clicked off.
    _mode = new QButtonGroup(this);
    const std::pair<QString, ThemedMode> modes[] = {{QStringLiteral("Main songs"), ThemedMode::main},
                                                   {QStringLiteral("Vocals"), ThemedMode::vocals}};
    for (const auto& [label, mode] : modes) {
        auto* button = new QPushButton(label, modeRow);
        button->setCheckable(true);
        // QDialog lets Return press an auto-default button. With this off on all the buttons here,
        // Return in the theme field reaches submit() through returnPressed alone and can't also
        // press Cancel or a mode.
        button->setAutoDefault(false);
        button->setObjectName(mode == ThemedMode::main ? QStringLiteral("open_playlist_theme_mode_main")
                                                       : QStringLiteral("open_playlist_theme_mode_vocals"));
        button->setChecked(mode == ThemedMode::main);
        // The mode's number serves as the button's id, which submit() casts back to a ThemedMode.
        // Main is checked from the start, so there is a valid id even if the user never touches
        // the row.
        _mode->addButton(button, int(mode));
        modeLayout->addWidget(button);
    }
    modeLayout->addStretch(1);
    column->addWidget(modeRow);
    QLabel* help = plainLabel(QStringLiteral("Main matches songs by their lyrics or overall sound. Vocals matches only songs "
                                             "with lyrics. Songs already in the playlist are skipped."),
                              QString(), this);
    help->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(Palette::kSecondaryText).name()));
    column->addWidget(help);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("open_playlist_theme_cancel"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    auto* add = new QPushButton(QStringLiteral("Add"), this);
    add->setObjectName(QStringLiteral("open_playlist_theme_confirm"));
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &ThemeFillDialog::submit);
    buttons->addWidget(add);
    column->addLayout(buttons);

    connect(_theme, &QLineEdit::returnPressed, this, &ThemeFillDialog::submit);
    _theme->setFocus();
}

std::optional<int> ThemeFillDialog::parseCount(const QString& text)
{
    // The pattern comes before toInt() because toInt() also takes a sign: "+5" would otherwise
    // count as 5. Surrounding spaces are fine, so " 25 " gives 25, while an empty text, "2.5" and
    // "-3" give none.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int count = trimmed.toInt(&ok);
    // A run of digits too long for an int passes the pattern but fails the conversion, which ok
    // reports. Otherwise 1 and 500 are the outermost numbers taken, and 0 and 501 give none.
    if (!ok || count < 1 || count > kMaxCount)
        return std::nullopt;
    return count;
}

void ThemeFillDialog::submit()
{
    // Both fields are judged before anything returns, so one press shows both errors, and it also
    // hides the error of a field that has since been corrected.
    const QString theme = _theme->text().trimmed();
    const std::optional<int> count = parseCount(_count->text());
    _themeError->setText(QStringLiteral("Enter a theme."));
    _themeError->setVisible(theme.isEmpty());
    const QString countError = ProductCopy::openPlaylistThemeCountError();
    _countError->setText(countError);
    _countError->setVisible(!count);
    // The error is tied to the field as well, so a screen reader that returns to the count reads
    // it there; a valid count clears it.
    _count->setAccessibleDescription(count ? QString() : countError);
    if (!count) {
        // Sent after the label has its text and is shown, so that assistive technology finds the
        // message when it reacts to the alert.
        QAccessibleEvent alert(_countError, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
    if (theme.isEmpty() || !count)
        return;
    // Stored before accept(), because ask() reads the answer as soon as it sees an accepted
    // result.
    _answer = ThemeFillRequest{theme, ThemedMode(_mode->checkedId()), *count};
    accept();
}

QCoro::Task<std::optional<ThemeFillRequest>> ThemeFillDialog::ask(QWidget* context, QString playlistName)
{
    auto* dialog = new ThemeFillDialog(playlistName, context ? context->window() : nullptr);
    // The dialog can be destroyed during the wait, for example together with its parent window.
    // The guard is then null, and that case is answered like a cancel.
    QPointer<ThemeFillDialog> guard(dialog);
    const int result = co_await PlaylistDialogs::run(dialog);
    if (result != QDialog::Accepted || !guard)
        co_return std::nullopt;
    co_return guard->answer();
}
