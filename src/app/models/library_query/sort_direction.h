#pragma once

// The order of a sort key. Written on the wire by its name.
enum class SortDirection { asc, desc };

[[nodiscard]] constexpr const char* wireName(SortDirection value)
{
    switch (value) {
    case SortDirection::asc: return "asc";
    case SortDirection::desc: return "desc";
    }
    return "";
}
