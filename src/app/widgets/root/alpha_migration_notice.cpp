/*
 * Wraps the child in a layout without margins, so it fills the whole widget.
 */
#include "widgets/root/alpha_migration_notice.h"

#include <QVBoxLayout>

AlphaMigrationNotice::AlphaMigrationNotice(QWidget* child, bool /*show*/, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
}
