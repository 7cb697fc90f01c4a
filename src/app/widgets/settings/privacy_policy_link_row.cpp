/*
 * Shows a link row that opens the privacy policy in the browser through a detached coroutine. If
 * the browser cannot be opened, the same address appears in a dialog as selectable text.
 */
#include "widgets/settings/privacy_policy_link_row.h"

#include "platform/url_opener.h"
#include "utils/detached_task.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/settings/settings_link_row.h"
#include "widgets/settings/settings_text.h"
#include "widgets/settings/site_pages.h"

#include <QCoroTask>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

PrivacyPolicyLinkRow::PrivacyPolicyLinkRow(QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new SettingsLinkRow(ThemeIcon::verifiedUser, QStringLiteral("Privacy policy"), kRowKey, this);
    column->addWidget(row);
    connect(row, &QPushButton::clicked, this,
            [this] { startDetached(open(), QStringLiteral("url"), QStringLiteral("opening the privacy policy")); });
}

QCoro::Task<void> PrivacyPolicyLinkRow::open()
{
    QPointer<PrivacyPolicyLinkRow> self(this);
    const QString address = SitePages::privacyPolicy();
    const bool opened = co_await UrlOpener::open(address);
    // The row may be gone after the wait, so it is tested before OverlayHost::of uses it. Success
    // needs no message, and without an overlay there is nowhere to show the dialog.
    if (opened || !self)
        co_return;
    OverlayHost* overlay = OverlayHost::of(this);
    if (!overlay)
        co_return;
    auto* dialog = new OverlayDialog(kDialogKey);
    dialog->setTitle(QStringLiteral("Privacy policy"));
    QLabel* link = SettingsText::body(address, dialog);
    // Labels are not selectable by default; these flags let the address be marked and copied by
    // mouse or keyboard.
    link->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    dialog->setContent(link);
    dialog->addCloseAction(QStringLiteral("Close"), kCloseKey);
    overlay->showDialog(dialog);
}
