#pragma once

#include "state/regenerate_store_slot.h"

#include <QObject>

class RegenerateStore;
class WebSocketService;

// Hands the engine's regeneration progress to one `RegenerateStore` for as
// long as this feed lives: the mix page's own while that page lives, else
// the application-wide one.
class RegenerateFeed final : public QObject {
    Q_OBJECT

public:
    RegenerateFeed(WebSocketService& link, RegenerateStore& appWide, QObject* parent = nullptr);

    // Progress goes to the mix page's store from now on, until that store
    // goes; null returns it to the application-wide one.
    void pointAt(RegenerateStore* pageStore) { _slot.point(pageStore); }
    // Null only when the application-wide store is gone too.
    [[nodiscard]] RegenerateStore* current() const { return _slot.current(); }

private:
    RegenerateStoreSlot _slot;
};
