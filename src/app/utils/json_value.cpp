#include "utils/json_value.h"

#include <nlohmann/json.hpp>

JsonValue::JsonValue()
    : _value(std::make_unique<OrderedJson>())
{
}

JsonValue::JsonValue(OrderedJson value)
    : _value(std::make_unique<OrderedJson>(std::move(value)))
{
}

JsonValue::JsonValue(const JsonValue& other)
    : _value(std::make_unique<OrderedJson>(*other._value))
{
}

// A moved-from value reads as null rather than leaving a null pointer behind.
JsonValue::JsonValue(JsonValue&& other) noexcept
    : _value(std::make_unique<OrderedJson>(std::move(*other._value)))
{
}

JsonValue& JsonValue::operator=(const JsonValue& other)
{
    if (this != &other)
        *_value = *other._value;
    return *this;
}

JsonValue& JsonValue::operator=(JsonValue&& other) noexcept
{
    *_value = std::move(*other._value);
    return *this;
}

JsonValue::~JsonValue() = default;

JsonValue JsonValue::emptyObject()
{
    return JsonValue(OrderedJson::object());
}

JsonValue JsonValue::emptyArray()
{
    return JsonValue(OrderedJson::array());
}

bool operator==(const JsonValue& left, const JsonValue& right)
{
    return *left._value == *right._value;
}
