/*
 * Builds an expandable row that leads to the open-source licence page, and reports when that page
 * cannot be prepared or built. A click starts openLicences as a detached coroutine, which awaits
 * the notices, collects the licences and opens the page on the window. Its progress lives in
 * _loading and _failed, and render turns those flags into what is shown, so a change to either
 * needs a render after it.
 */
#include "widgets/settings/oss_licenses_section.h"

#include "constants/palette.h"
#include "services/licenses/license_registry.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "widgets/licenses/oss_license_page.h"
#include "widgets/progress_ring.h"
#include "widgets/settings/settings_link_row.h"
#include "widgets/settings/settings_text.h"
#include "widgets/theme/theme_colors.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/type_scale.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {

constexpr int kProgressSizePx = 18;
constexpr double kProgressStrokePx = 2.0;

}  // namespace

OssLicensesSection::OssLicensesSection(QWidget* parent, OssLicenses::LoadNotices load)
    : QWidget(parent)
    , _load(std::move(load))
    , _about(new QToolButton(this))
    , _content(new QWidget(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _about->setObjectName(kAboutKey);
    _about->setText(QStringLiteral("About"));
    _about->setAccessibleName(QStringLiteral("About"));
    _about->setCheckable(true);
    _about->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    _about->setAutoRaise(true);
    _about->setFont(TypeScale::appFont(TypeScale::kBodyPx));
    _about->setCursor(Qt::PointingHandCursor);
    column->addWidget(_about);

    auto* inner = new QVBoxLayout(_content);
    inner->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout();
    _licences = new SettingsLinkRow(ThemeIcon::folderOpen, QStringLiteral("Open-source licenses"), kLicencesKey, _content);
    row->addWidget(_licences, 1);
    _progress = new ProgressRing(kProgressSizePx, kProgressStrokePx, _content);
    row->addWidget(_progress);
    inner->addLayout(row);
    _failedLine = SettingsText::colored(kFailed, Palette::kErrorText, _content);
    _failedLine->setObjectName(kFailedKey);
    inner->addWidget(_failedLine);
    column->addWidget(_content);

    // The signal's argument is dropped: render reads the checked state from the button, so one
    // method serves the first draw, the toggle and the loading steps.
    connect(_about, &QToolButton::toggled, this, &OssLicensesSection::render);
    connect(_licences, &QPushButton::clicked, this, [this] {
        if (!_loading)
            startDetached(openLicences(), QStringLiteral("licenses"), QStringLiteral("opening the open-source licenses"));
    });
    // Has to come last, since render uses the row, the ring and the failure line created above.
    render();
}

QCoro::Task<void> OssLicensesSection::openLicences()
{
    // The section can be destroyed while the notices load, so this is tested after the wait and
    // before members are touched, on failure as well as on success.
    QPointer<OssLicensesSection> self(this);
    _loading = true;
    _failed = false;
    render();
    // Carries the exception out of its catch block, so that a failure in loading and one in
    // building the page share the path below.
    std::exception_ptr failure;
    try {
        QCoro::Task<void> preparing = OssLicenses::prepareOssLicenses(_load);
        co_await preparing;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        try {
            // The page's parent is the window, so it can outlive this section; _page turns null
            // when the page is destroyed.
            auto* page = new OssLicensePage(LicenseRegistry::collect(), window());
            _page = page;
            page->open();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        AppLog::w(QStringLiteral("licenses"), QStringLiteral("the open-source licenses could not be shown"),
                  exceptionText(failure));
        _failed = true;
    }
    // Reached on success and on failure alike; left set, it would keep the row disabled and its
    // clicks ignored.
    _loading = false;
    render();
}

void OssLicensesSection::render()
{
    const bool expanded = _about->isChecked();
    _about->setIcon(themeIcon(expanded ? ThemeIcon::chevronUp : ThemeIcon::chevronDown,
                              QColor::fromRgba(ThemeColors::kPrimaryText)));
    _content->setVisible(expanded);
    _licences->setEnabled(!_loading);
    _progress->setVisible(_loading);
    // The line sits inside _content, so collapsing the row hides it, but _failed stays set until
    // the next attempt starts.
    _failedLine->setVisible(_failed);
}
