/*
 * Converts the connection role to text and back from its bare name. The two spellings differ, so
 * parse gives none for what textForm returns.
 */
#include "models/engine/connection_class.h"

namespace ConnectionClasses {

QString textForm(ConnectionClass value)
{
    return value == ConnectionClass::host ? QStringLiteral("ConnectionClass.host") : QStringLiteral("ConnectionClass.guest");
}

std::optional<ConnectionClass> parse(const QString& name)
{
    if (name == QStringLiteral("host"))
        return ConnectionClass::host;
    if (name == QStringLiteral("guest"))
        return ConnectionClass::guest;
    return std::nullopt;
}

}  // namespace ConnectionClasses
