/*
 * Makes the labels, buttons, progress bar and scroll views the wizard's screens share, so that
 * their look is set in one place. The makers return widgets parented to the caller's widget, and
 * keep no state of their own. Two helpers update what was made: `setBarFraction` moves a bar, and
 * `showText` fills or hides a label, including the elided kind that `pathLine` returns.
 */
#include "widgets/onboarding/onboarding_blocks.h"

#include "constants/palette.h"
#include "widgets/elided_label.h"
#include "widgets/library/plain_label.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace OnboardingBlocks {

QLabel* heading(const QString& text, QWidget* parent)
{
    QLabel* label = plainLabel(text, QString(), parent);
    ThemeRoles::makeTitle(label);
    return label;
}

QLabel* sub(const QString& text, const QString& key, QWidget* parent)
{
    QLabel* label = plainLabel(text, key, parent);
    ThemeRoles::setTextColor(label, Palette::kSecondaryText);
    return label;
}

// The label starts empty. It is returned as a plain `QLabel`, so its text should be set through
// `showText`, which finds the elided type again.
QLabel* pathLine(QWidget* parent)
{
    auto* label = new ElidedLabel(QString(), parent);
    ThemeRoles::setTextColor(label, Palette::kSecondaryText);
    label->setFont(TypeScale::appFont(TypeScale::kCaptionPx));
    return label;
}

QPushButton* primaryButton(const QString& text, const QString& key, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(key);
    ThemeRoles::makeFilledButton(button);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QPushButton* secondaryButton(const QString& text, const QString& key, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(key);
    button->setMinimumHeight(36);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QPushButton* skipButton(QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral("Skip for now"), parent);
    button->setObjectName(QStringLiteral("onboarding-skip"));
    ThemeRoles::makeTextButton(button, Palette::kSecondaryText);
    button->setFont(TypeScale::appFont(TypeScale::kCaptionPx));
    return button;
}

QProgressBar* bar(QWidget* parent)
{
    auto* progress = new QProgressBar(parent);
    progress->setTextVisible(false);
    progress->setFixedHeight(6);
    return progress;
}

void setBarFraction(QProgressBar* bar, std::optional<double> fraction)
{
    if (!fraction) {
        // Qt draws a bar whose minimum and maximum are both 0 as busy.
        bar->setRange(0, 0);
        return;
    }
    // The range is restored first, since the bar may still be in its busy state. A fraction of
    // 0.3756 becomes 375.6 and rounds to step 376. Nothing clamps the fraction here, so callers
    // keep it within 0 to 1.
    bar->setRange(0, kBarSteps);
    bar->setValue(int(std::lround(*fraction * kBarSteps)));
}

namespace {

QWidget* scrollable(QWidget* column, QWidget* parent, bool centred)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content grow to the view's size; without it the stretches below would have no spare
    // room to share out.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent because `setWidget` below hands it to the scroll area, which then owns
    // it.
    auto* content = new QWidget();
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(24, 32, 24, 32);
    // With a stretch above and one below, spare height is split evenly and the column is centred;
    // with the lower one alone it stays at the top.
    if (centred)
        rows->addStretch(1);
    auto* across = new QHBoxLayout();
    across->addStretch(1);
    column->setMaximumWidth(kColumnMaxWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The weights 1, 100, 1 give a narrow view almost wholly to the column. In a wide one the
    // column stops at its maximum: a content width of 1000 less margins of 48 leaves 952, the
    // column takes 560, and each side gets 196.
    across->addWidget(column, 100);
    across->addStretch(1);
    rows->addLayout(across);
    rows->addStretch(1);
    // Called after the layout is in place, as `QScrollArea` requires for the content to be shown
    // properly.
    scroll->setWidget(content);
    return scroll;
}

}  // namespace

QWidget* centredScrollable(QWidget* column, QWidget* parent)
{
    return scrollable(column, parent, true);
}

QWidget* topScrollable(QWidget* column, QWidget* parent)
{
    return scrollable(column, parent, false);
}

void showText(QLabel* label, const std::optional<QString>& text)
{
    if (text) {
        // `QLabel::setText` isn't virtual, so an elided label must be found by its type and given
        // the full text it cuts from. When `text` is none the old text stays in the hidden label.
        if (auto* elided = qobject_cast<ElidedLabel*>(label))
            elided->setFullText(*text);
        else
            label->setText(*text);
    }
    label->setVisible(text.has_value());
}

}  // namespace OnboardingBlocks
