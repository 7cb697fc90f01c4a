/*
 * Checks, row by row, how networkKindFor reduces a list of reported links to one NetworkKind.
 */
#include "platform/network_kind.h"

#include <gtest/gtest.h>

namespace {

TEST(NetworkKind, TheCheapestReportedLinkDecides)
{
    struct Case {
        const char* name;
        QList<LinkKind> links;
        NetworkKind kind;
    };
    // Wifi or ethernet decides wherever it stands in the list. Mobile counts when neither is
    // there, and a none beside it changes nothing. An empty list is unknown, unlike a list holding
    // only none.
    const std::vector<Case> cases{
        {"nothing_reported", {}, NetworkKind::unknown},
        {"only_none", {LinkKind::none, LinkKind::none}, NetworkKind::none},
        {"wifi", {LinkKind::wifi}, NetworkKind::unmetered},
        {"wifi_and_mobile", {LinkKind::wifi, LinkKind::mobile}, NetworkKind::unmetered},
        {"mobile_and_ethernet", {LinkKind::mobile, LinkKind::ethernet}, NetworkKind::unmetered},
        {"mobile", {LinkKind::mobile}, NetworkKind::metered},
        {"none_and_mobile", {LinkKind::none, LinkKind::mobile}, NetworkKind::metered},
        {"vpn", {LinkKind::vpn}, NetworkKind::unknown},
        {"bluetooth_and_other", {LinkKind::bluetooth, LinkKind::other}, NetworkKind::unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing the texts lets a failed row print readable kinds.
        EXPECT_EQ(networkKindText(networkKindFor(c.links)), networkKindText(c.kind));
    }
}

}  // namespace
