/*
 * Cleans up what a build says about itself and describes it in one line. Both ways of making an
 * identity go through the constructor, which trims the texts and turns blank ones into none.
 */
#include "models/engine/build_identity.h"

#include "utils/json_object_reader.h"

#include <simdjson.h>

namespace {

// With `unknownIsNone`, the word "unknown" also counts as none, but only in lower case. The
// version uses this; a root named "unknown" is kept.
std::optional<QString> heldText(const std::optional<QString>& text, bool unknownIsNone)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty() || (unknownIsNone && trimmed == QStringLiteral("unknown")))
        return std::nullopt;
    return trimmed;
}

}  // namespace

BuildIdentity::BuildIdentity(std::optional<QString> version, BuildFlavor flavor, std::optional<QString> root)
    : _version(heldText(version, true))
    , _flavor(flavor)
    , _root(heldText(root, false))
{
}

BuildIdentity BuildIdentity::fromWire(simdjson::dom::object build)
{
    const JsonObjectReader reader(build);
    return BuildIdentity(reader.optionalString("version"), buildFlavorFromWire(reader.optionalString("flavor")),
                         reader.optionalString("root"));
}

QString BuildIdentity::describe() const
{
    // A version that was dropped prints as "unknown" again, for example "unknown (dev)"; the root
    // is not shown.
    return _version.value_or(QStringLiteral("unknown")) + QStringLiteral(" (") + buildFlavorWireName(_flavor)
           + QLatin1Char(')');
}
