/*
 * Helpers for scripted screenshot runs that report a failed step, build a plain background page,
 * or find a widget by object name and press it; the press is delivered before the call returns.
 */
#include "shot_steps.h"

#include "constants/palette.h"
#include "widgets/theme/theme_roles.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTextStream>
#include <QWidget>

// The constant false lets a caller report and leave in a single return statement.
bool ShotSteps::fail(const char* step)
{
    QTextStream(stderr) << "shots: " << step << Qt::endl;
    return false;
}

QWidget* ShotSteps::darkPage()
{
    auto* page = new QWidget();
    ThemeRoles::setBackground(page, Palette::kBackground);
    return page;
}

bool ShotSteps::tap(QWidget* root, const QString& key)
{
    auto* widget = root ? root->findChild<QWidget*>(key) : nullptr;
    if (!widget)
        return false;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->click();
        return true;
    }
    // The release carries an empty button set, because no button is held down any more by then.
    const QPointF centre = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(centre);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, centre, global, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }
    return true;
}
