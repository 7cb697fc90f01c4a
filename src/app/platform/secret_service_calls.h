#pragma once

#include "platform/secure_store.h"

// The desktop's Secret Service (libsecret), called synchronously: each call
// blocks until the service answers or a prompt ends, so only a worker thread
// calls these. Items live in the default collection, each labelled with its
// schema name, then its account, and found by the schema name and the
// "account" attribute.
namespace SecretServiceCalls {

// `mayPrompt` false: a locked item or collection answers `locked` without
// asking the user to unlock it.
[[nodiscard]] SecureStoreAnswer read(const SecureItemName& item, bool mayPrompt);
// Replaces the secret of an item already there.
[[nodiscard]] SecureStoreAnswer write(const SecureItemName& item, const QByteArray& secret);
// Removing an item that is not there is done.
[[nodiscard]] SecureStoreAnswer remove(const SecureItemName& item);

// The label an item is stored under.
[[nodiscard]] QString labelOf(const SecureItemName& item);

}  // namespace SecretServiceCalls
