/*
 * Formats the what() text of both errors; the base is initialized before the members, so their
 * moves cannot empty strings it needs.
 */
#include "utils/argument_error.h"

ArgumentError::ArgumentError(QString name, QString value, QString message)
    : std::invalid_argument(
          QStringLiteral("Invalid argument (%1): %2: \"%3\"").arg(name, message, value).toStdString())
    , _name(std::move(name))
    , _value(std::move(value))
    , _message(std::move(message))
{
}

StateError::StateError(const QString& message)
    : std::logic_error(message.toStdString())
{
}
