/*
 * Makes the label and button shared by the overlay views, styled through `ThemeRoles`.
 */
#include "widgets/overlay/overlay_text.h"

#include "widgets/overlay/overlay_action.h"
#include "widgets/theme/theme_roles.h"

#include <QLabel>
#include <QPushButton>

namespace OverlayText {

QLabel* plainLabel(const QString& text, QRgb color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Set before the text, so markup in it is not detected and rendered.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    ThemeRoles::setTextColor(label, color);
    return label;
}

// Leaves `onPressed` unconnected: the caller wires the click, as `BannerView` does.
QPushButton* actionButton(const OverlayAction& action, QWidget* parent)
{
    auto* button = new QPushButton(action.label, parent);
    if (!action.key.isEmpty())
        button->setObjectName(action.key);
    ThemeRoles::makeTextButton(button, action.color);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

}  // namespace OverlayText
