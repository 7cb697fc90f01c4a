/*
 * Shows a "Leave mix" pill for a joined guest and runs the confirmation behind it. Both stores'
 * change signals lead to refresh(), which decides the visibility anew from their current state. A
 * click starts a detached coroutine that opens the dialog, waits for it to finish and calls
 * leaveParty() only when it was accepted. The stores, the dialog and the button itself are held
 * through QPointer, since each may be destroyed while the coroutine waits.
 */
#include "widgets/guests/guest_leave_button.h"

#include "constants/palette.h"
#include "state/guest_session_store.h"
#include "state/mix_store.h"
#include "utils/detached_task.h"
#include "utils/provider_registry.h"
#include "utils/signal_once.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_roles.h"

#include <QCoroTask>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The confirmation; answers whether the user chose "Leave".
QCoro::Task<bool> askToLeave(QWidget* context)
{
    QPointer<QDialog> dialog = new QDialog(context ? context->window() : nullptr);
    dialog->setObjectName(GuestLeaveButton::kDialogKey);
    dialog->setWindowTitle(QStringLiteral("Leave this mix?"));
    dialog->setMinimumWidth(340);
    auto* column = new QVBoxLayout(dialog);
    auto* title = new QLabel(QStringLiteral("Leave this mix?"), dialog);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    column->addWidget(title);
    auto* text = new QLabel(QStringLiteral("You'll need the host's join code to come back."), dialog);
    text->setWordWrap(true);
    column->addWidget(text);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* stay = new QPushButton(QStringLiteral("Stay"), dialog);
    stay->setObjectName(GuestLeaveButton::kStayKey);
    QObject::connect(stay, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(stay);
    auto* leave = new QPushButton(QStringLiteral("Leave"), dialog);
    leave->setObjectName(GuestLeaveButton::kConfirmKey);
    // Push buttons in a QDialog are auto-default, so Enter could press this one. With that turned
    // off, Enter falls to "Stay".
    leave->setAutoDefault(false);
    QObject::connect(leave, &QPushButton::clicked, dialog, &QDialog::accept);
    row->addWidget(leave);
    column->addLayout(row);
    // open() returns at once, unlike exec(), which would run a nested event loop. The user cannot
    // finish the dialog before the wait below is set up, because no event is handled in between.
    dialog->open();
    SignalOnce finished(dialog.data(), &QDialog::finished);
    co_await finished;
    // The dialog is destroyed along with its parent window. Without a dialog there is no answer to
    // read, which counts as staying.
    if (!dialog)
        co_return false;
    // Escape and the window's own close button reject the dialog, so they count as staying too.
    const bool left = dialog->result() == QDialog::Accepted;
    dialog->deleteLater();
    co_return left;
}

}  // namespace

GuestLeaveButton::GuestLeaveButton(const ProviderRegistry& providers, QWidget* parent)
    : QWidget(parent)
    , _mix(providers.find<MixStore>())
    , _session(providers.find<GuestSessionStore>())
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    if (_mix)
        connect(_mix, &MixStore::connectionChanged, this, &GuestLeaveButton::refresh);
    if (_session)
        connect(_session, &GuestSessionStore::changed, this, &GuestLeaveButton::refresh);
    // The signals only report later changes, so the present state is read once here.
    refresh();
}

void GuestLeaveButton::refresh()
{
    const bool shown = _mix && _session && _mix->connectionClass() == ConnectionClass::guest
                       && _session->phase() == GuestJoinPhase::joined;
    if (shown && !_pill)
        makePill();
    setVisible(shown);
    if (shown)
        raise();
}

// Made when first shown: a host never sees the pill, and its style sheet
// and icon would cost the shell's first build a millisecond or more.
void GuestLeaveButton::makePill()
{
    _pill = new QPushButton(QStringLiteral("Leave mix"), this);
    _pill->setObjectName(kPillKey);
    _pill->setIcon(themeIcon(ThemeIcon::logout, QColor::fromRgba(Palette::kSecondaryText)));
    _pill->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 14px; padding: 4px 12px; }")
                             .arg(QColor::fromRgba(Palette::kSecondaryText).name()));
    connect(_pill, &QPushButton::clicked, this, [this] {
        startDetached(confirmAndLeave(), QStringLiteral("guest"), QStringLiteral("confirming leaving the mix"));
    });
    layout()->addWidget(_pill);
    // The layout was empty until now, so the widget is resized to fit the pill.
    adjustSize();
}

QCoro::Task<void> GuestLeaveButton::confirmAndLeave()
{
    // The button may be deleted while the dialog is open, so after the wait members are reached
    // only through this pointer.
    QPointer<GuestLeaveButton> self(this);
    QCoro::Task<bool> asking = askToLeave(this);
    const bool leave = co_await asking;
    if (leave && self && self->_session)
        self->_session->leaveParty();
}
