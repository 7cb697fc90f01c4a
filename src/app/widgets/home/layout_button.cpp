/*
 * Makes a push button take its size from the layout placed inside it, since QPushButton's own
 * hints consider only its text and icon. Without a layout the base class answers.
 */
#include "widgets/home/layout_button.h"

#include <QLayout>

LayoutButton::LayoutButton(const QString& key, QWidget* parent)
    : QPushButton(parent)
{
    setObjectName(key);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    // Replaces the fixed height policy of a push button, so the face can grow.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void LayoutButton::finishFace()
{
    // Covers nested children, but not those added after the call.
    for (QWidget* part : findChildren<QWidget*>())
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize LayoutButton::sizeHint() const
{
    return layout() ? layout()->totalSizeHint() : QPushButton::sizeHint();
}

QSize LayoutButton::minimumSizeHint() const
{
    return layout() ? layout()->totalMinimumSize() : QPushButton::minimumSizeHint();
}

bool LayoutButton::hasHeightForWidth() const
{
    return layout() ? layout()->hasHeightForWidth() : QPushButton::hasHeightForWidth();
}

int LayoutButton::heightForWidth(int width) const
{
    // Lets wrapped text in the face make the button taller as it gets narrower.
    return layout() ? layout()->totalHeightForWidth(width) : QPushButton::heightForWidth(width);
}
