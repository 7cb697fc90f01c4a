/*
 * Builds the widget for one snack bar from its description: a message label that takes the spare
 * width and, when an action is given, a button beside it whose click is passed on as
 * actionPressed. The view keeps only the background colour, for painting; it has no timer and does
 * not close itself.
 */
#include "widgets/overlay/snack_bar_view.h"

#include "widgets/overlay/overlay_text.h"
#include "widgets/theme/rounded_surface.h"
#include "widgets/theme/theme_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr qreal kSnackCornerRadius = 4;
}

SnackBarView::SnackBarView(const SnackBar& snackBar, QWidget* parent)
    : QFrame(parent)
    , _background(snackBar.background)
{
    setObjectName(snackBar.key.isEmpty() ? SnackBar::kDefaultKey : snackBar.key);
    setAccessibleName(snackBar.message);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 8, 8);
    row->setSpacing(8);
    QLabel* message = OverlayText::plainLabel(snackBar.message, ThemeColors::kPrimaryText, this);
    message->setMinimumHeight(32);
    row->addWidget(message, 1);
    if (snackBar.action) {
        QPushButton* button = OverlayText::actionButton(*snackBar.action, this);
        connect(button, &QPushButton::clicked, this, &SnackBarView::actionPressed);
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
}

void SnackBarView::paintEvent(QPaintEvent*)
{
    paintRoundedSurface(this, _background, kSnackCornerRadius);
}
