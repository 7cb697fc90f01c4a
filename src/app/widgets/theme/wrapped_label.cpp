/*
 * Builds a wrapping label that shows markup characters literally; a non-null parent owns it,
 * otherwise the caller must delete it.
 */
#include "widgets/theme/wrapped_label.h"

#include "widgets/theme/type_scale.h"

#include <QLabel>

QLabel* wrappedLabel(const QString& key, const QString& text, int pixelSize, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(TypeScale::appFont(pixelSize));
    return label;
}
