#pragma once

#include <QString>

// Pages of the maker's web site that the settings open.
namespace SitePages {
[[nodiscard]] QString privacyPolicy();
[[nodiscard]] QString support();
}  // namespace SitePages
