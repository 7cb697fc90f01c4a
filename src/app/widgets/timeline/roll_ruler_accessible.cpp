/*
 * Presents the ruler to assistive technology as a slider node. Qt builds the node through a
 * factory that the ruler's constructor installs, and the node keeps no state of its own: value,
 * hint and actions are read from or sent to the ruler at each call. A ruler that is not
 * interactive still has its name and value but gives no hint and no actions.
 */
#include "widgets/timeline/roll_ruler_accessible.h"

#include "widgets/timeline/roll_ruler.h"

namespace {

QAccessibleInterface* rulerFactory(const QString& className, QObject* object)
{
    // The match is on the exact class name, which is what makes the static_cast below valid;
    // renaming the class or moving it into a namespace means changing this string too. Returning
    // null lets Qt try its other factories.
    if (className == QLatin1String("RollRuler") && object && object->isWidgetType())
        return new RollRulerAccessible(static_cast<RollRuler*>(object));
    return nullptr;
}

}  // namespace

RollRulerAccessible::RollRulerAccessible(RollRuler* ruler)
    : QAccessibleWidget(ruler, QAccessible::Slider)
{
}

void RollRulerAccessible::install()
{
    // A function-local static runs its initialiser once, so further rulers do not register the
    // factory again.
    static const bool installed = [] {
        QAccessible::installFactory(rulerFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

RollRuler* RollRulerAccessible::ruler() const
{
    return static_cast<RollRuler*>(widget());
}

QString RollRulerAccessible::text(QAccessible::Text kind) const
{
    switch (kind) {
    case QAccessible::Name:
        return QStringLiteral("Timeline ruler");
    case QAccessible::Value:
        return ruler()->describe();
    case QAccessible::Help:
        return ruler()->interactive() ? ruler()->tapHint() : QString();
    default:
        return QAccessibleWidget::text(kind);
    }
}

QStringList RollRulerAccessible::actionNames() const
{
    if (!ruler()->interactive())
        return {};
    return {pressAction(), scrollLeftAction(), scrollRightAction()};
}

QString RollRulerAccessible::localizedActionDescription(const QString& action) const
{
    if (action == pressAction())
        return ruler()->tapHint();
    return QAccessibleWidget::localizedActionDescription(action);
}

void RollRulerAccessible::doAction(const QString& action)
{
    RollRuler* target = ruler();
    if (!target->interactive())
        return;
    // Positions are widget pixels: on a 400 px ruler a press commits x 200, the point whose
    // downbeat tapHint() announces.
    if (action == pressAction())
        target->commitAt(target->width() / 2.0);
    else if (action == scrollLeftAction())
        target->commitAt(target->width());
    else if (action == scrollRightAction())
        target->commitAt(0);
}
