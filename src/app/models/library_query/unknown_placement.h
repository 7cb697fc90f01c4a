#pragma once

// Where songs whose sort field is unknown go. Written on the wire by its name.
enum class UnknownPlacement { last };

[[nodiscard]] constexpr const char* wireName(UnknownPlacement value)
{
    switch (value) {
    case UnknownPlacement::last: return "last";
    }
    return "";
}
