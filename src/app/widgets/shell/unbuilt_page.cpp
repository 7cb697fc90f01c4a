/*
 * Builds a static placeholder with a page's name above a fixed caption; the caller's key becomes
 * the objectName by which the widget can be found.
 */
#include "widgets/shell/unbuilt_page.h"

#include "constants/palette.h"
#include "widgets/theme/theme_roles.h"

#include <QLabel>
#include <QVBoxLayout>

UnbuiltPage::UnbuiltPage(const QString& key, const QString& name, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(key);
    ThemeRoles::setBackground(this, Palette::kBackground);
    auto* title = new QLabel(name, this);
    title->setObjectName(kTitleName);
    // Plain text keeps a name that contains markup from being rendered as rich text.
    title->setTextFormat(Qt::PlainText);
    ThemeRoles::makeTitle(title);
    auto* caption = new QLabel(QStringLiteral("This page is not part of this build yet."), this);
    caption->setTextFormat(Qt::PlainText);
    ThemeRoles::makeCaption(caption);
    caption->setWordWrap(false);
    auto* column = new QVBoxLayout(this);
    // This stretch and the equal one at the end keep both labels vertically centred.
    column->addStretch();
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addWidget(caption, 0, Qt::AlignHCenter);
    column->addStretch();
}
