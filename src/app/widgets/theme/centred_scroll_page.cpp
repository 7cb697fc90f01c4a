#include "widgets/theme/centred_scroll_page.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

QScrollArea* placeCentredInScroll(QWidget* page, QWidget* content, Qt::Alignment vertical)
{
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* centring = new QWidget;
    auto* row = new QHBoxLayout;
    auto* column = new QVBoxLayout(centring);
    if (vertical != Qt::AlignTop)
        column->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);

    auto* scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The scroll area measures its widget as it takes it; the content joins
    // after, so it is measured once, by the page's first layout, and not
    // also here with the texts it has before its first update.
    scroll->setWidget(centring);
    row->addStretch(1);
    row->addWidget(content, 100);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    return scroll;
}
