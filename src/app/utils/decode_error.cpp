/*
 * Words a decode failure as one line: Missing with field "a.b" and detail "x" gives "a.b is
 * missing (x)"; Malformed also handles an empty field.
 */
#include "utils/decode_error.h"

std::string DecodeError::message() const
{
    std::string text;
    switch (code) {
    case Code::Malformed: text = field.empty() ? "malformed JSON" : field + ": malformed JSON"; break;
    case Code::Missing: text = field + " is missing"; break;
    case Code::WrongType: text = field + " has the wrong type"; break;
    case Code::InvalidValue: text = field + " has an invalid value"; break;
    }
    if (!detail.empty())
        text += " (" + detail + ")";
    return text;
}
