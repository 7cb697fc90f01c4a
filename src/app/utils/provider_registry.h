#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

// The application-wide objects handed to screens and services, looked up by
// type. `find<T>()` is null when nothing of that type was published, and the
// caller then treats its feature as absent.
//
// What the registry owns it destroys in the reverse order of publication, on
// `clear()` and when the registry goes, so an object may rely on everything
// published before it for its whole life. While an object is destroyed, what
// was published before it can still be found; it and what came after cannot.
class ProviderRegistry final {
public:
    ProviderRegistry() = default;
    ~ProviderRegistry() { clear(); }
    ProviderRegistry(const ProviderRegistry&) = delete;
    ProviderRegistry& operator=(const ProviderRegistry&) = delete;

    // Publishes an object that someone else owns and keeps alive.
    template <typename T>
    void publish(T* object)
    {
        _entries[key<T>()] = object;
        _publicationOrder.push_back(key<T>());
    }

    template <typename T>
    T& publishOwned(std::unique_ptr<T> object)
    {
        return publishShared<T>(std::shared_ptr<T>(std::move(object)));
    }

    // The registry holds one share; others may hold a `weak_ptr` or, where
    // the object must outlive the registry's teardown, a share of their own.
    template <typename T>
    T& publishShared(std::shared_ptr<T> object)
    {
        T* raw = object.get();
        publish<T>(raw);
        _owned.push_back(Owned{key<T>(), raw, std::move(object)});
        return *raw;
    }

    template <typename T>
    void withdraw()
    {
        _entries.erase(key<T>());
    }

    template <typename T>
    [[nodiscard]] T* find() const
    {
        const auto it = _entries.find(key<T>());
        return it == _entries.end() ? nullptr : static_cast<T*>(it->second);
    }

    // The type of every publication so far, the earliest first.
    [[nodiscard]] const std::vector<std::type_index>& publicationOrder() const { return _publicationOrder; }

    // Destroys what the registry owns, the most recently published first,
    // and forgets everything published.
    void clear()
    {
        while (!_owned.empty()) {
            Owned last = std::move(_owned.back());
            _owned.pop_back();
            const auto entry = _entries.find(last.type);
            if (entry != _entries.end() && entry->second == last.raw)
                _entries.erase(entry);
            last.object.reset();
        }
        _entries.clear();
        _publicationOrder.clear();
    }

private:
    struct Owned {
        std::type_index type;
        void* raw;
        std::shared_ptr<void> object;
    };

    template <typename T>
    static std::type_index key()
    {
        return std::type_index(typeid(T));
    }

    std::unordered_map<std::type_index, void*> _entries;
    std::vector<Owned> _owned;
    std::vector<std::type_index> _publicationOrder;
};
