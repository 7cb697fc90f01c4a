#include "models/engine/connection_class.h"

namespace ConnectionClasses {

QString textForm(ConnectionClass value)
{
    return value == ConnectionClass::host ? QStringLiteral("ConnectionClass.host") : QStringLiteral("ConnectionClass.guest");
}

}  // namespace ConnectionClasses
