/*
 * Dumps a value once, then swaps that text for the first placeholder found in a frame's text.
 */
#include "prepared_member.h"

namespace {

constexpr const char* kPlaceholder = "@prepared-member@";

}  // namespace

PreparedMember::PreparedMember(const nlohmann::ordered_json& value)
    : _text(value.dump())
{
}

nlohmann::ordered_json PreparedMember::placeholder()
{
    return kPlaceholder;
}

std::string PreparedMember::spliceInto(std::string frameText) const
{
    // The dump includes the quotes, so the whole JSON string is replaced.
    const std::string written = placeholder().dump();
    const std::size_t at = frameText.find(written);
    if (at != std::string::npos)
        frameText.replace(at, written.size(), _text);
    return frameText;
}
