#pragma once

#include <string>

// Why a JSON value could not be read as the record it should be; `field` is
// the dotted path of the failing key ("segments[2].start_downbeat").
struct DecodeError {
    enum class Code { Malformed, Missing, WrongType, InvalidValue };

    Code code = Code::Malformed;
    std::string field;
    std::string detail;

    [[nodiscard]] std::string message() const;
    bool operator==(const DecodeError&) const = default;
};
