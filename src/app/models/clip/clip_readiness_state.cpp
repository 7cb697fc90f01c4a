/*
 * Sorts a library row into one readiness class through a chain of tests in which the first match
 * wins, so their order sets the precedence; a flag the row lacks counts as false.
 */
#include "models/clip/clip_readiness_state.h"

#include "models/clip/query_clip_row.h"

ClipReadinessState readinessStateOf(const QueryClipRow& row, bool lightAdmissionActive)
{
    if (row.hidden.value_or(false))
        return ClipReadinessState::hidden;
    if (row.isMixReady.value_or(false))
        return ClipReadinessState::mixReady;
    // With light admission off, a main-ready row falls through to the next test and is classed by
    // its metadata.
    if (row.isMainReady.value_or(false) && lightAdmissionActive)
        return ClipReadinessState::playsInMixes;
    if (row.hasMetadata.value_or(false))
        return ClipReadinessState::metadataOnly;
    return ClipReadinessState::processingOrError;
}
