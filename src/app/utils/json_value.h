#pragma once

#include "utils/json_writer.h"

#include <memory>

// A JSON value held by a record or a store, kept behind a pointer so that
// headers naming it need only the forward declaration of `OrderedJson`.
// Copies are deep, like the value itself.
class JsonValue final {
public:
    JsonValue();  // null
    JsonValue(OrderedJson value);  // NOLINT(google-explicit-constructor): stands for the value it holds
    JsonValue(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept;
    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other) noexcept;
    ~JsonValue();

    static JsonValue emptyObject();
    static JsonValue emptyArray();

    [[nodiscard]] const OrderedJson& get() const { return *_value; }
    [[nodiscard]] OrderedJson& get() { return *_value; }
    [[nodiscard]] const OrderedJson& operator*() const { return *_value; }
    [[nodiscard]] OrderedJson& operator*() { return *_value; }
    [[nodiscard]] const OrderedJson* operator->() const { return _value.get(); }
    [[nodiscard]] OrderedJson* operator->() { return _value.get(); }

    friend bool operator==(const JsonValue& left, const JsonValue& right);

private:
    std::unique_ptr<OrderedJson> _value;
};
