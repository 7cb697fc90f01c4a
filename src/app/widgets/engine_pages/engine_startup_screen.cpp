/*
 * Shows a busy bar, a line on how far the start has come, and an optional hint that it can take
 * minutes. The widgets are laid out once; after that setInputs() stores a changed set of flags and
 * refresh() derives both texts from it. The wording lives in static functions that depend on their
 * arguments alone.
 */
#include "widgets/engine_pages/engine_startup_screen.h"

#include "constants/palette.h"
#include "widgets/theme/theme_roles.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

constexpr int kStartupSpinnerWidth = 160;

}  // namespace

EngineStartupScreen::EngineStartupScreen(const Inputs& inputs, QWidget* parent)
    : QWidget(parent)
    , _inputs(inputs)
    , _line(new QLabel(this))
    , _hint(new QLabel(this))
{
    setObjectName(kPageKey);
    ThemeRoles::setBackground(this, Palette::kBackground);
    auto* spinner = new QProgressBar(this);
    // The empty range gives a moving indicator, since no measure of progress is available.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(kStartupSpinnerWidth);
    _line->setObjectName(kLineKey);
    _line->setTextFormat(Qt::PlainText);
    _line->setAlignment(Qt::AlignHCenter);
    _line->setWordWrap(true);
    _hint->setObjectName(kHintKey);
    _hint->setTextFormat(Qt::PlainText);
    _hint->setAlignment(Qt::AlignHCenter);
    _hint->setWordWrap(true);
    ThemeRoles::makeCaption(_hint);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(48, 40, 48, 40);
    column->setSpacing(16);
    column->addStretch();
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addWidget(_line);
    column->addWidget(_hint);
    column->addStretch();
    refresh();
}

void EngineStartupScreen::setInputs(const Inputs& inputs)
{
    // Equal inputs are dropped, so repeated updates do not touch the labels.
    if (inputs == _inputs)
        return;
    _inputs = inputs;
    refresh();
}

void EngineStartupScreen::refresh()
{
    _line->setText(lineFor(_inputs));
    _hint->setText(hintFor(_inputs.engineOnThisComputer));
    _hint->setVisible(_inputs.showPatienceHint);
}

// The first matching flag wins, so their order matters: with `workerStarting` and `connected` both
// set, a local engine reads "Starting mixing…". For another computer those two share one line, and
// `reconnecting` counts only when neither is set.
QString EngineStartupScreen::lineFor(const Inputs& inputs)
{
    if (inputs.engineOnThisComputer) {
        if (inputs.workerStarting)
            return QStringLiteral("Starting mixing…");
        if (inputs.connected)
            return QStringLiteral("Waiting for the audio engine to finish starting…");
        if (inputs.reconnecting)
            return QStringLiteral("Reconnecting to the audio engine…");
        return QStringLiteral("Starting Quorbel…");
    }
    if (inputs.workerStarting || inputs.connected)
        return QStringLiteral("Connected to the host. Waiting for it to finish starting…");
    if (inputs.reconnecting)
        return QStringLiteral("Reconnecting to the host…");
    return QStringLiteral("Looking for the host…");
}

QString EngineStartupScreen::hintFor(bool engineOnThisComputer)
{
    return engineOnThisComputer ? QStringLiteral("This can take a few minutes, especially the first time after you install.")
                                : QStringLiteral("This can take a few minutes.");
}
