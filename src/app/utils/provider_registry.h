#pragma once

#include <QObject>

#include <memory>
#include <typeindex>
#include <unordered_map>

// The application-wide objects handed to screens and services, looked up by
// type. `find<T>()` is null when nothing of that type was published, and the
// caller then treats its feature as absent.
class ProviderRegistry final {
public:
    template <typename T>
    void publish(T* object)
    {
        _entries[std::type_index(typeid(T))] = object;
    }

    template <typename T>
    void publishOwned(std::unique_ptr<T> object)
    {
        publish<T>(object.get());
        _owned.push_back(std::shared_ptr<void>(std::move(object)));
    }

    template <typename T>
    void withdraw()
    {
        _entries.erase(std::type_index(typeid(T)));
    }

    template <typename T>
    [[nodiscard]] T* find() const
    {
        const auto it = _entries.find(std::type_index(typeid(T)));
        return it == _entries.end() ? nullptr : static_cast<T*>(it->second);
    }

private:
    std::unordered_map<std::type_index, void*> _entries;
    std::vector<std::shared_ptr<void>> _owned;
};
