/*
 * Builds an array element's error path from its key and zero-based index.
 */
#include "utils/json_object_array.h"

std::string arrayElementPath(std::string_view key, std::size_t index)
{
    std::string path(key);
    path += '[';
    path += std::to_string(index);
    path += ']';
    return path;
}
