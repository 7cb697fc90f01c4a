#pragma once

// Whether a song whose field is unknown passes a filter node. Written on the wire by its name.
enum class UnknownPolicy { include, exclude };

[[nodiscard]] constexpr const char* wireName(UnknownPolicy value)
{
    switch (value) {
    case UnknownPolicy::include: return "include";
    case UnknownPolicy::exclude: return "exclude";
    }
    return "";
}
