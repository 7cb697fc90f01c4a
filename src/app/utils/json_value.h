#pragma once

#include "utils/json_writer.h"

#include <memory>

// A JSON value held by a record or a store, kept behind a pointer so that
// headers naming it need only the forward declaration of `OrderedJson`.
// Copies are deep, like the value itself; a move hands the value over
// without allocating, and the moved-from value reads as null.
class JsonValue final {
public:
    JsonValue();  // null
    JsonValue(OrderedJson value);  // NOLINT(google-explicit-constructor): stands for the value it holds
    JsonValue(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept;
    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other) noexcept;
    JsonValue& operator=(OrderedJson value);
    ~JsonValue();

    static JsonValue emptyObject();
    static JsonValue emptyArray();

    [[nodiscard]] const OrderedJson& get() const;
    [[nodiscard]] OrderedJson& get();
    [[nodiscard]] const OrderedJson& operator*() const { return get(); }
    [[nodiscard]] OrderedJson& operator*() { return get(); }
    [[nodiscard]] const OrderedJson* operator->() const { return &get(); }
    [[nodiscard]] OrderedJson* operator->() { return &get(); }

    friend bool operator==(const JsonValue& left, const JsonValue& right);
    // Compares without making a JsonValue of `right`.
    friend bool operator==(const JsonValue& left, const OrderedJson& right);

private:
    std::unique_ptr<OrderedJson> _value;
};
