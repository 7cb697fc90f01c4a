/*
 * Implements a value type over heap-allocated JSON. Construction and copying allocate storage,
 * moves pass the pointer on, and the other operations go through the two `get` overloads, which
 * handle a missing pointer.
 */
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

// Copying a moved-from value gives a null with storage of its own.
JsonValue::JsonValue(const JsonValue& other)
    : _value(std::make_unique<OrderedJson>(other.get()))
{
}

JsonValue::JsonValue(JsonValue&& other) noexcept = default;

JsonValue& JsonValue::operator=(const JsonValue& other)
{
    // Assigns into the existing storage, so references obtained earlier from `get` see the new
    // value.
    if (this != &other)
        get() = other.get();
    return *this;
}

JsonValue& JsonValue::operator=(JsonValue&& other) noexcept = default;

JsonValue& JsonValue::operator=(OrderedJson value)
{
    get() = std::move(value);
    return *this;
}

// A moved-from value has no storage: it reads as null, and takes storage
// again when it is written to.
const OrderedJson& JsonValue::get() const
{
    // One shared null serves reads of values without storage, so reading never allocates.
    static const OrderedJson null;
    return _value ? *_value : null;
}

// Even a mutable call that only reads allocates when storage is missing.
OrderedJson& JsonValue::get()
{
    if (!_value)
        _value = std::make_unique<OrderedJson>();
    return *_value;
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
    return left.get() == right.get();
}

bool operator==(const JsonValue& left, const OrderedJson& right)
{
    return left.get() == right;
}
