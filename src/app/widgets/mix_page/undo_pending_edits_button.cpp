/*
 * Wires a flat tool button to an UndoLastEdit helper: a click runs the helper, and its busy
 * changes come back to redraw the icon. The button holds no busy flag of its own, so busy() and
 * the icon both follow the helper.
 */
#include "widgets/mix_page/undo_pending_edits_button.h"

#include "services/timeline/timeline_requests.h"
#include "state/connected_from.h"
#include "utils/provider_registry.h"
#include "widgets/dj_controls/undo_last_edit.h"
#include "widgets/theme/theme_icon.h"

#include <QColor>
#include <QIcon>
#include <QPointer>

namespace {

constexpr int kUndoButtonPx = 32;
constexpr int kUndoIconPx = 20;
constexpr double kBusyOpacity = 0.4;
const QString kLabel = QStringLiteral("Undo last edit");

}  // namespace

UndoPendingEditsButton::UndoPendingEditsButton(const ProviderRegistry& providers, QWidget* parent)
    : QToolButton(parent)
{
    TimelineRequests* const timeline = providers.find<TimelineRequests>();
    _undo = new UndoLastEdit(
        timeline,
        [&providers, timeline] {
            // The registry is held by reference, so it must outlive the helper that may call this.
            // A missing timeline counts as not connected.
            return FailureCopy::connectedFrom(providers, [timeline] { return timeline && timeline->isConnected(); });
        },
        this);
    setObjectName(kKey);
    setAutoRaise(true);
    setFixedSize(kUndoButtonPx, kUndoButtonPx);
    setIconSize(QSize(kUndoIconPx, kUndoIconPx));
    setAccessibleName(kLabel);
    setToolTip(kLabel);
    showBusy(false);
    connect(this, &QToolButton::clicked, _undo, &UndoLastEdit::run);
    connect(_undo, &UndoLastEdit::busyChanged, this, &UndoPendingEditsButton::showBusy);
}

bool UndoPendingEditsButton::busy() const
{
    return _undo->busy();
}

void UndoPendingEditsButton::showBusy(bool busy)
{
    // Busy shows as the same white icon at 0.4 alpha; the button stays enabled here.
    QColor color(Qt::white);
    if (busy)
        color.setAlphaF(kBusyOpacity);
    setIcon(themeIcon(ThemeIcon::undo, color));
}
