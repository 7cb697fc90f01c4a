/*
 * Builds the timeline's context menu in two steps that meet only in the list of entries. First
 * entriesFor decides from plain values which entries apply, without touching a widget; then exec
 * shows them in a popup, blocks until it closes and returns the chosen entry's value.
 */
#include "widgets/alternatives/roll_context_menu.h"

#include "generated/product_copy.h"
#include "models/mix/mix_segment_view.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QString>

namespace RollContextMenu {

namespace {

// A menu text shows "&" only when it is doubled.
QString menuText(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

QList<Entry> entriesFor(const std::optional<SelectedRollObject>& selected, const QList<MixSegmentView>& segments,
                        bool readOnly, bool stoppedAtStart)
{
    QList<Entry> entries;
    const std::optional<QString> label = selected ? selected->label : std::nullopt;
    entries.append({label && !label->isEmpty() ? ProductCopy::pianoInspectLabel(*label) : QStringLiteral("Inspect"),
                    kInspectValue, kInspectKey});
    // The emptiness test has to come before front(). The object counts as the first part when its
    // index equals the first segment's own compsegIndex, whatever number that is.
    const bool firstPart = selected && selected->kind == RollObjectKind::compseg && !segments.isEmpty()
        && selected->compseg == segments.front().compsegIndex;
    if (!readOnly && firstPart && stoppedAtStart)
        entries.append({kOpenerText, kOpenerValue, kOpenerKey});
    return entries;
}

std::optional<QString> exec(const QList<Entry>& entries, QPoint globalPosition, QWidget* parent)
{
    QPointer<QMenu> menu = new QMenu(parent);
    menu->setObjectName(kMenuKey);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: %1px; padding: 0 20px; }").arg(kEntryHeight));
    for (const Entry& entry : entries) {
        QAction* action = menu->addAction(menuText(entry.text));
        action->setObjectName(entry.key);
        action->setData(entry.value);
    }
    QAction* chosen = menu->exec(globalPosition);
    // The popup ran a nested event loop, in which the parent may have been destroyed along with
    // the menu; `chosen` would then dangle.
    if (!menu)
        return std::nullopt;
    std::optional<QString> value;
    if (chosen)
        value = chosen->data().toString();
    // WA_DeleteOnClose lets the menu go after this, and its actions with it, so the value is
    // copied out first.
    menu->close();
    return value;
}

}  // namespace RollContextMenu
