#pragma once

// How a facet summarises its field. Written on the wire by its name.
enum class FacetKind { counts, histogram };

[[nodiscard]] constexpr const char* wireName(FacetKind value)
{
    switch (value) {
    case FacetKind::counts: return "counts";
    case FacetKind::histogram: return "histogram";
    }
    return "";
}
