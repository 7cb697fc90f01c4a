#pragma once

#include "models/library/processing_model_selection.h"

#include "utils/json_dom_fwd.h"

// The models behind song preparation: stem separation and speech to text.
struct ProcessingModels {
    ProcessingModelSelection separation;
    ProcessingModelSelection stt;

    // Throws `PostureWireException`.
    static ProcessingModels fromWire(simdjson::dom::element value);

    bool operator==(const ProcessingModels&) const = default;
};
