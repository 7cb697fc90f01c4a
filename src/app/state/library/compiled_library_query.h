#pragma once

#include "models/library_query/clip_query.h"

// What a song list asks the engine for, compiled from its browsing state.
struct CompiledLibraryQuery final {
    ClipQuery query;
};
