#pragma once

#include <QString>

#include <optional>

// Install folders as builds report them, compared across separators, case
// and the long-path prefixes.
namespace InstallRoot {
// None for none or blank; else "\\?\UNC\" becomes "\\", "\\?\" goes, "/"
// becomes "\", runs of "\" become one (a leading double one stays), trailing
// "\" go (not after a drive's ":"), and the result is lower case.
[[nodiscard]] std::optional<QString> normalize(const std::optional<QString>& root);
// False when either normalised root is none.
[[nodiscard]] bool same(const std::optional<QString>& a, const std::optional<QString>& b);
// The "backend" folder beside the "app" folder that holds the executable at
// `executablePath`; none when the executable's folder is not named "app".
[[nodiscard]] std::optional<QString> ownBackendRoot(const QString& executablePath);
}  // namespace InstallRoot
