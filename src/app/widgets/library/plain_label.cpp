/*
 * Builds a label with a fixed plain-text format, so markup characters in a title are not detected
 * as rich text.
 */
#include "widgets/library/plain_label.h"

#include <QLabel>

QLabel* plainLabel(const QString& text, const QString& key, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!key.isEmpty())
        label->setObjectName(key);
    return label;
}
