/*
 * Maps each selection kind to a fixed text, the prefixed form being built from the bare name.
 */
#include "models/mix/roll_object_kind.h"

QString rollObjectKindName(RollObjectKind kind)
{
    switch (kind) {
    case RollObjectKind::compseg:
        return QStringLiteral("compseg");
    case RollObjectKind::secondaryMain:
        return QStringLiteral("secondaryMain");
    case RollObjectKind::vocalRect:
        return QStringLiteral("vocalRect");
    case RollObjectKind::transition:
        return QStringLiteral("transition");
    }
    // Reached only by a value outside the enum. Having no default case lets compilers warn about
    // an unhandled kind.
    return {};
}

QString rollObjectKindText(RollObjectKind kind)
{
    return QStringLiteral("RollObjectKind.") + rollObjectKindName(kind);
}
