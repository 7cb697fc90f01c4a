/*
 * Lays out a scrolling Home page with a title, the guest access section and the settings panel in
 * one column. The constructor does all the work: each section gets its own services looked up from
 * the registry, and the save callback is handed on to the settings panel. Every widget has a
 * parent, so the page owns them all.
 */
#include "widgets/shell/home_stand_in_page.h"

#include "constants/palette.h"
#include "widgets/guests/guest_access_section.h"
#include "widgets/settings/settings_panel.h"
#include "widgets/settings/settings_services.h"
#include "widgets/shell/unbuilt_page.h"
#include "widgets/theme/theme_roles.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Caps the sections, not the page: in a view 1000 pixels wide the two margins of 32 leave 936, and
// the sections stop at 720.
constexpr int kPanelMaxWidth = 720;
constexpr int kPageMargin = 32;

}  // namespace

HomeStandInPage::HomeStandInPage(const ProviderRegistry& providers, std::function<void(const QString& address)> settingsSave,
                                 QWidget* parent)
    : QWidget(parent)
{
    setObjectName(kObjectName);
    ThemeRoles::setBackground(this, Palette::kBackground);
    auto* scroll = new QScrollArea(this);
    // Makes the content follow the view's width, so wrapped text reflows; otherwise it would keep
    // its own size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    auto* title = new QLabel(QStringLiteral("Home"), content);
    title->setObjectName(UnbuiltPage::kTitleName);
    title->setTextFormat(Qt::PlainText);
    ThemeRoles::makeTitle(title);
    column->addWidget(title);
    auto* guestAccess = new GuestAccessSection(SettingsServices::from(providers), GuestAccessSection::Services::from(providers),
                                               GuestAccessSection::kHomeQrSidePx, content);
    guestAccess->setMaximumWidth(kPanelMaxWidth);
    column->addWidget(guestAccess);
    auto* panel = new SettingsPanel(SettingsServices::from(providers), std::move(settingsSave), content);
    panel->setMaximumWidth(kPanelMaxWidth);
    column->addWidget(panel);
    // Comes after the content has its layout, as QScrollArea requires; the area then owns the
    // widget.
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
}
