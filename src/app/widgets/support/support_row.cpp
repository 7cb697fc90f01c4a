/*
 * Provides the shared frame of the support rows: a button with an optional caption, a busy state,
 * and visibility that follows the connection. A click reaches press() in the subclass, which
 * starts a coroutine through startWork(). That coroutine brackets its wait with beginWork() and
 * endWork(), and both go through refresh(), which sets the button and lets the subclass update its
 * own content.
 */
#include "widgets/support/support_row.h"

#include "constants/palette.h"
#include "services/support/support_services.h"
#include "state/mix_store.h"
#include "utils/detached_task.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/shown_in_layout.h"
#include "widgets/theme/theme_colors.h"
#include "widgets/theme/theme_roles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QCoroTask>

// Leaves out refresh(), because virtual calls made here wouldn't reach a subclass. The subclass
// calls it at the end of its own constructor instead.
SupportRow::SupportRow(SupportServices& services, const Look& look, QWidget* parent)
    : QWidget(parent)
    , _services(services)
    , _look(look)
    , _column(new QVBoxLayout(this))
    , _buttonRow(new QWidget(this))
    , _button(new QPushButton(_buttonRow))
{
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(8);
    auto* row = new QHBoxLayout(_buttonRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    if (!look.buttonKey.isEmpty())
        _button->setObjectName(look.buttonKey);
    ThemeRoles::makeFilledButton(_button);
    row->addWidget(_button, 0, Qt::AlignVCenter);
    if (!look.caption.isEmpty()) {
        auto* caption = new QLabel(look.caption, _buttonRow);
        caption->setTextFormat(Qt::PlainText);
        ThemeRoles::makeCaption(caption);
        row->addWidget(caption, 1, Qt::AlignVCenter);
    } else {
        row->addStretch(1);
    }
    _column->addWidget(_buttonRow);

    connect(_button, &QPushButton::clicked, this, [this] {
        if (!_busy && canPress())
            press();
    });
    connect(&services.mixStore(), &MixStore::connectionChanged, this, &SupportRow::refresh);
}

bool SupportRow::shouldShow() const
{
    return _services.isHost();
}

// Called before the first wait, while the row surely exists. The host comes back as a guarded
// pointer, so the caller can tell later whether it is still there.
QPointer<OverlayHost> SupportRow::beginWork()
{
    setBusy(true);
    return OverlayHost::of(this);
}

// The row must still exist. Busy is cleared even when the host is gone; the result only says
// whether messenger may be dereferenced.
bool SupportRow::endWork(const QPointer<OverlayHost>& messenger)
{
    setBusy(false);
    return !messenger.isNull();
}

void SupportRow::setBusy(bool busy)
{
    _busy = busy;
    refresh();
}

void SupportRow::refresh()
{
    setShownInLayout(this, shouldShow());
    const QColor iconColour = QColor::fromRgba(ThemeColors::kPrimaryText);
    _button->setIcon(themeIcon(_busy ? ThemeIcon::hourglass : _look.icon, iconColour));
    _button->setText(_busy ? _look.busyLabel : _look.label);
    _button->setEnabled(!_busy && canPress());
    refreshContent();
}

void SupportRow::startWork(QCoro::Task<> work, const QString& what)
{
    startDetached(std::move(work), QStringLiteral("support"), what);
}
