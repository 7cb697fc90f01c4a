/*
 * Builds the root widget in layers: a layout holds the wrapped page stack, pushed pages lie over
 * it as plain children, and the overlay is kept on top. Pushed pages are outside the layout, so
 * their size is set when they are pushed and again at every resize.
 */
#include "main/app_root_view.h"

#include "constants/palette.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/root/alpha_migration_notice.h"
#include "widgets/root/orientation_policy.h"
#include "widgets/theme/theme_roles.h"

#include <QStackedWidget>
#include <QVBoxLayout>

AppRootView::AppRootView(QWidget* parent, Clock& clock)
    : QWidget(parent)
    , _pages(new QStackedWidget(this))
{
    setObjectName(kObjectName);
    ThemeRoles::setBackground(this, Palette::kBackground);
    _pages->setObjectName(kPageStackName);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The desktop has no preferred orientations to set: the policy only classifies the window.
    column->addWidget(new OrientationPolicy(new AlphaMigrationNotice(_pages, false), {}, this));
    // Made after the stack, so it lies over it.
    _overlay = new OverlayHost(this, clock);
}

void AppRootView::pushPage(QWidget* page)
{
    page->setParent(this);
    page->setGeometry(rect());
    page->show();
    page->raise();
    // Raising the page put it over the overlay as well, so the overlay is raised again.
    _overlay->raise();
    _pushed.append(page);
    // QPointers to the page are already null when destroyed is emitted, so removing the nulls
    // drops its entry.
    connect(page, &QObject::destroyed, this, [this] { _pushed.removeAll(nullptr); });
    page->setFocus();
}

void AppRootView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (const QPointer<QWidget>& page : std::as_const(_pushed)) {
        if (page)
            page->setGeometry(rect());
    }
}
