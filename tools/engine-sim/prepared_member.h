#pragma once

#include <nlohmann/json.hpp>

#include <string>

// One member of a frame written as JSON text once, for a large value that is
// sent again and again (a long mix): each frame that carries it holds
// `placeholder()` where the value goes, and the text is spliced in after the
// frame is written.
class PreparedMember {
public:
    explicit PreparedMember(const nlohmann::ordered_json& value);

    [[nodiscard]] static nlohmann::ordered_json placeholder();
    // `frameText` with its first placeholder replaced by the value's text.
    [[nodiscard]] std::string spliceInto(std::string frameText) const;

private:
    std::string _text;
};
