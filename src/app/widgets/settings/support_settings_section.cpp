/*
 * Shows a link row that opens the support page and, below it, a fallback with the address as text.
 * A click starts open() as a detached task; its outcome goes into _openFailed, and render() shows
 * or hides the fallback from that flag. The fallback is built once, so a failed try merely reveals
 * it.
 */
#include "widgets/settings/support_settings_section.h"

#include "platform/url_opener.h"
#include "utils/detached_task.h"
#include "widgets/settings/settings_link_row.h"
#include "widgets/settings/settings_text.h"
#include "widgets/settings/site_pages.h"

#include <QCoroTask>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

SupportSettingsSection::SupportSettingsSection(QWidget* parent)
    : QWidget(parent)
    , _fallback(new QWidget(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new SettingsLinkRow(ThemeIcon::announcement, QStringLiteral("Help and support"), kRowKey, this);
    column->addWidget(row);
    auto* fallback = new QVBoxLayout(_fallback);
    fallback->setContentsMargins(0, 0, 0, 0);
    QLabel* note = SettingsText::caption(QStringLiteral("The support page couldn't open. Copy this link into your browser."), _fallback);
    note->setObjectName(kFailedKey);
    fallback->addWidget(note);
    QLabel* address = SettingsText::body(SitePages::support(), _fallback);
    address->setObjectName(kAddressKey);
    // Selectable by mouse and keyboard, so the address can be copied without a button.
    address->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    fallback->addWidget(address);
    column->addWidget(_fallback);
    connect(row, &QPushButton::clicked, this,
            [this] { startDetached(open(), QStringLiteral("url"), QStringLiteral("opening the support page")); });
    // The flag starts false, so this hides the fallback before the first show.
    render();
}

QCoro::Task<void> SupportSettingsSection::open()
{
    // The section can be destroyed while the opener is awaited; the guarded pointer is tested
    // before any member is touched.
    QPointer<SupportSettingsSection> self(this);
    const bool opened = co_await UrlOpener::open(SitePages::support());
    if (!self)
        co_return;
    // Written on success too, so a later try that works hides the note again.
    _openFailed = !opened;
    render();
}

void SupportSettingsSection::render()
{
    _fallback->setVisible(_openFailed);
}
