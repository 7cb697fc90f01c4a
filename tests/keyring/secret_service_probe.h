#pragma once

#include "platform/secure_store.h"

#include <QStringList>

// Looks at the session bus's Secret Service directly, beside the store under
// test: what it holds, and locking its default collection.
class SecretServiceProbe final {
public:
    // Locks the default collection; answers whether it is now locked. Locking
    // never prompts.
    [[nodiscard]] static bool lockDefaultCollection();
    // The labels of the items stored for `item`, in every collection.
    [[nodiscard]] static QStringList labelsOf(const SecureItemName& item);
};
