#pragma once

#include "models/clip/transcribe_request.h"
#include "utils/expected.h"

#include <QString>

// The values a finished lyric rebuild reported, or why they could not be
// read ("cache_hit is not a flag (got string)").
using TranscribeOutcome = Expected<TranscribeRequest::Changes, QString>;
