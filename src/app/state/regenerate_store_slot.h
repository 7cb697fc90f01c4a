#pragma once

#include "state/regenerate_store.h"

#include <QPointer>

// Which regeneration store the engine link fills: the mix page's own while
// that page lives, else the application-wide one. The slot never holds a
// store that is gone: a page store that dies mid-regeneration leaves the
// slot on the application-wide store.
class RegenerateStoreSlot final {
public:
    explicit RegenerateStoreSlot(RegenerateStore* appWide)
        : _appWide(appWide)
    {
    }

    // The mix page's store from now on; null returns to the application-wide one.
    void point(RegenerateStore* pageStore) { _pageStore = pageStore; }

    // Null only when the application-wide store is gone too.
    [[nodiscard]] RegenerateStore* current() const { return _pageStore ? _pageStore.data() : _appWide.data(); }

private:
    QPointer<RegenerateStore> _appWide;
    QPointer<RegenerateStore> _pageStore;
};
