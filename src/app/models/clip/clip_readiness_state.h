#pragma once

class QueryClipRow;

// The readiness classes by which the library marks a song, in order of precedence.
enum class ClipReadinessState { mixReady, playsInMixes, metadataOnly, processingOrError, hidden };

// The first class that applies to a row: hidden by the user, ready for
// mashups, main-ready while the engine admits such songs (`lightAdmissionActive`),
// has metadata, else still processing or failed.
[[nodiscard]] ClipReadinessState readinessStateOf(const QueryClipRow& row, bool lightAdmissionActive);
