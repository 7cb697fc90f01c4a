/*
 * Maps a variant's stored type to a short name for messages, folding Qt's integer widths, float
 * sizes, and list and map variants together.
 */
#include "platform/variant_type_name.h"

QString variantTypeName(const QVariant& value)
{
    // Tested before the type, because a variant can carry a type and still be null.
    if (!value.isValid() || value.isNull())
        return QStringLiteral("null");
    switch (value.typeId()) {
    case QMetaType::Bool: return QStringLiteral("boolean");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return QStringLiteral("integer");
    case QMetaType::Double:
    case QMetaType::Float: return QStringLiteral("real");
    case QMetaType::QString: return QStringLiteral("string");
    case QMetaType::QByteArray: return QStringLiteral("bytes");
    case QMetaType::QVariantList:
    case QMetaType::QStringList: return QStringLiteral("array");
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: return QStringLiteral("object");
    default: return QString::fromLatin1(value.typeName());
    }
}
