/*
 * Checks the wording of the update line and what the banner builds from an update result, a
 * notice, or neither. Each case fills an `Inputs` value, builds a banner from it and looks up the
 * child widgets by their keys, so a missing child means that part is not shown. Clicking the
 * buttons then proves that the callbacks are wired.
 */
#include "widgets/update_nudge/version_nudge_banner.h"

#include "widgets/update_nudge/version_nudge_line.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Installed 1.2.3 against 1.3.0 on offer, the two versions that the expected update lines name.
UpdateCheckResult behind(std::optional<QString> notice = std::nullopt)
{
    return UpdateCheckResult{UpdateCheckResult::Status::behind, AppVersion(1, 2, 3), AppVersion(1, 3, 0),
                             QStringLiteral("https://example.com/get"), std::move(notice)};
}

// A missing label reads as an empty string, so a case can state "no such line" with an empty text.
QString labelText(const QWidget& banner, const QString& key)
{
    const auto* label = banner.findChild<QLabel*>(key);
    return label ? label->text() : QString();
}

TEST(VersionNudgeLine, NamesBothVersionsWithALeadingVForThisOrTheHostsComputer)
{
    // The fourth part of the newer version, "7", stays out of the text. The flag in the middle
    // picks the wording: false for this computer, true for the host's.
    EXPECT_EQ(versionNudgeLine(AppVersion(1, 2, 3), false, AppVersion(1, 3, 0, QStringLiteral("7"))),
              QStringLiteral("Update available: v1.2.3 to v1.3.0"));
    EXPECT_EQ(versionNudgeLine(AppVersion(1, 2, 3), true, AppVersion(1, 3, 0)),
              QStringLiteral("Your computer has an update: v1.2.3 to v1.3.0"));
}

TEST(VersionNudgeBanner, ShowsAnUpdateOrANoticeAloneAndNothingWithoutEither)
{
    struct Case {
        const char* name;
        std::optional<UpdateCheckResult> result;
        std::optional<QString> notice;
        bool getUpdateAction;
        bool shows;
        QString text;  // the update line; empty for none
        QString noticeText;
        bool getUpdate;
        QString icon;
    };
    // The result carries a blank notice of its own, so its case covers blank text from both
    // sources: neither may open the banner.
    const UpdateCheckResult upToDate{UpdateCheckResult::Status::upToDate, AppVersion(1, 2, 3), std::nullopt, std::nullopt,
                                     QStringLiteral("   ")};
    // A notice can come with the result or on its own, and it is trimmed before it is shown. When
    // both an update and a notice are present, the update decides the icon and the notice gets a
    // second line.
    const std::vector<Case> cases{
        {"update", behind(), std::nullopt, true, true, QStringLiteral("Update available: v1.2.3 to v1.3.0"), {}, true,
         QStringLiteral("update")},
        {"update_with_the_results_notice", behind(QStringLiteral(" Fixes the mixer ")), std::nullopt, true, true,
         QStringLiteral("Update available: v1.2.3 to v1.3.0"), QStringLiteral("Fixes the mixer"), true,
         QStringLiteral("update")},
        {"update_without_an_action", behind(), std::nullopt, false, true, QStringLiteral("Update available: v1.2.3 to v1.3.0"),
         {}, false, QStringLiteral("update")},
        {"notice_alone", std::nullopt, QStringLiteral("Maintenance tonight"), true, true, {},
         QStringLiteral("Maintenance tonight"), false, QStringLiteral("announcement")},
        {"blank_notice_up_to_date", upToDate, QStringLiteral("  "), true, false, {}, {}, false, {}},
        {"nothing", std::nullopt, std::nullopt, true, false, {}, {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int dismissed = 0;
        int updates = 0;
        VersionNudgeBanner::Inputs inputs;
        inputs.result = c.result;
        inputs.notice = c.notice;
        // Leaving the callback unset is how a caller says there is no update action. The line and
        // its icon stay, and only the button goes.
        if (c.getUpdateAction)
            inputs.onGetUpdate = [&updates] { ++updates; };
        inputs.onDismiss = [&dismissed] { ++dismissed; };
        // The counters are declared before the banner because its callbacks hold references to
        // them. `inputs` is moved from here and must not be read afterwards.
        VersionNudgeBanner banner(std::move(inputs));
        EXPECT_EQ(banner.showsNudge(), c.shows);
        // A banner object can be built with nothing to show; it then has no child under the banner
        // key.
        EXPECT_EQ(banner.findChild<QWidget*>(VersionNudgeBanner::kBannerKey) != nullptr, c.shows);
        EXPECT_EQ(labelText(banner, VersionNudgeBanner::kTextKey), c.text);
        EXPECT_EQ(labelText(banner, VersionNudgeBanner::kNoticeKey), c.noticeText);
        auto* icon = banner.findChild<QLabel*>(VersionNudgeBanner::kIconKey);
        EXPECT_EQ(icon ? icon->accessibleName() : QString(), c.icon);
        auto* get = banner.findChild<QPushButton*>(VersionNudgeBanner::kGetUpdateKey);
        // The assertion stops the test on a mismatch, so the block below runs just for the cases
        // that expect a button.
        ASSERT_EQ(get != nullptr, c.getUpdate);
        if (get) {
            EXPECT_EQ(get->text(), QStringLiteral("Get update"));
            get->click();
            EXPECT_EQ(updates, 1);
        }
        if (auto* dismiss = banner.findChild<QToolButton*>(VersionNudgeBanner::kDismissKey)) {
            EXPECT_EQ(dismiss->toolTip(), QStringLiteral("Dismiss"));
            dismiss->click();
            EXPECT_EQ(dismissed, 1);
        } else {
            // The dismiss button may be missing only when the whole banner is.
            EXPECT_FALSE(c.shows);
        }
    }
}

}  // namespace
