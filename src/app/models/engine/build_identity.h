#pragma once

#include "models/engine/app_version.h"
#include "models/engine/build_flavor.h"
#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>

// One build of the application or of the engine: its release version, how
// it was distributed and the install folder it runs from. A version that is
// empty or "unknown", and an empty root, are held as none.
class BuildIdentity final {
public:
    BuildIdentity(std::optional<QString> version, BuildFlavor flavor, std::optional<QString> root);

    // Reads the health endpoint's `build` object: `version` and `root` only
    // when they are texts (trimmed), `flavor` by its wire name.
    [[nodiscard]] static BuildIdentity fromWire(simdjson::dom::object build);

    [[nodiscard]] const std::optional<QString>& version() const { return _version; }
    [[nodiscard]] BuildFlavor flavor() const { return _flavor; }
    [[nodiscard]] const std::optional<QString>& root() const { return _root; }
    [[nodiscard]] std::optional<AppVersion> comparableVersion() const { return AppVersion::tryParse(_version); }
    // "0.12.4 (direct)"; "unknown (dev)" without a version.
    [[nodiscard]] QString describe() const;
    [[nodiscard]] QString toString() const { return QStringLiteral("BuildIdentity(") + describe() + QLatin1Char(')'); }

    bool operator==(const BuildIdentity&) const = default;

private:
    std::optional<QString> _version;
    BuildFlavor _flavor;
    std::optional<QString> _root;
};
