/*
 * Gives a stage identifier its text form by joining a fixed prefix to the member's name, which a
 * switch supplies.
 */
#include "models/pool/pool_stage_id.h"

namespace {

const char* memberName(PoolStageId id)
{
    // There is no default label, so a compiler that warns about unhandled enum members can point
    // out a new one.
    switch (id) {
    case PoolStageId::catalog: return "catalog";
    case PoolStageId::mixReady: return "mixReady";
    case PoolStageId::inActivePlaylists: return "inActivePlaylists";
    case PoolStageId::hidden: return "hidden";
    case PoolStageId::residentNow: return "residentNow";
    case PoolStageId::instrumentalOnly: return "instrumentalOnly";
    case PoolStageId::stillPreparing: return "stillPreparing";
    case PoolStageId::mainOnly: return "mainOnly";
    case PoolStageId::stemFeatures: return "stemFeatures";
    case PoolStageId::metadataUnreadable: return "metadataUnreadable";
    }
    // Reached only by a value outside the enum's members, such as one cast from an integer.
    return "unknown";
}

}  // namespace

QString poolStageIdText(PoolStageId id)
{
    return QStringLiteral("PoolStageId.") + QString::fromLatin1(memberName(id));
}
