/*
 * Ties an undo button to an `UndoLastEdit` operation that does the work. The button starts the
 * operation, and its busy signal and the store's content changes both lead back to `refresh()`,
 * which sets the button and the hint from the current state.
 */
#include "widgets/dj_controls/undo_edits_row.h"

#include "constants/palette.h"
#include "services/mix/dj_control_requests.h"
#include "state/mix_store.h"
#include "widgets/dj_controls/undo_last_edit.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_roles.h"

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

UndoEditsRow::UndoEditsRow(DjControlRequests* requests, MixStore* mix, QWidget* parent)
    : QWidget(parent)
    , _mix(mix)
    , _undo(new UndoLastEdit(
          requests ? &requests->timeline() : nullptr,
          [mix = QPointer<MixStore>(mix), requests] {
              // The store is held weakly because this check can run after it is gone; the request
              // object then answers instead. `requests` is a plain pointer and has to outlive the
              // operation.
              return mix ? mix->isConnected() : requests && requests->isConnected();
          },
          this))
    , _button(new QPushButton(themeIcon(ThemeIcon::undo, QColor(Qt::white)), QStringLiteral("Undo last edit"), this))
    , _hint(new QLabel(QStringLiteral("Nothing to undo. Swipe a vocal to edit."), this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _button->setObjectName(kButtonKey);
    _button->setAccessibleName(QStringLiteral("Undo last edit"));
    column->addWidget(_button);
    ThemeRoles::makeCaption(_hint);
    column->addWidget(_hint);
    connect(_button, &QPushButton::clicked, _undo, &UndoLastEdit::run);
    connect(_undo, &UndoLastEdit::busyChanged, this, &UndoEditsRow::refresh);
    if (_mix)
        connect(_mix, &MixStore::contentChanged, this, &UndoEditsRow::refresh);
    refresh();
}

void UndoEditsRow::refresh()
{
    // Without a store nothing counts as undoable, so the button stays disabled and the hint shows.
    const bool available = _mix && _mix->undoLastAvailable();
    const bool enabled = available && !_undo->busy();
    _button->setEnabled(enabled);
    // A stronger outline while the button can be pressed.
    _button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 6px; padding: 6px; }")
                               .arg(QColor::fromRgba(enabled ? Palette::kSecondaryText : Palette::kOutline).name()));
    // Depends on availability alone: while an undo runs the button is disabled, but "Nothing to
    // undo" would be untrue.
    _hint->setVisible(!available);
}
