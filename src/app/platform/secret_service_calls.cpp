/*
 * Carries out blocking libsecret calls and turns each outcome into a `SecureStoreAnswer`. Reads
 * and removals open the default collection, search it with a `SecretItemQuery` and work on the
 * items found; a write goes through libsecret's password store call instead. GLib errors are
 * sorted in one place into locked, unavailable or failed, and only failed carries the error's
 * details. The small deleters tie each GLib reference to a scope, so every early return releases
 * what was acquired.
 */
#include "platform/secret_service_calls.h"

// glib names a struct member `signals`, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <memory>

namespace {

constexpr const char* kSecretAccountAttribute = "account";
constexpr const char* kSecretContentType = "application/octet-stream";

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Frees the list nodes and drops a reference on each item, so an item pointer taken from the list
// is borrowed and must not be used after the list goes.
struct SecretItemListFree {
    void operator()(GList* items) const { g_list_free_full(items, g_object_unref); }
};
using SecretItemList = std::unique_ptr<GList, SecretItemListFree>;

struct SecretValueUnref {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using SecretValuePtr = std::unique_ptr<SecretValue, SecretValueUnref>;

struct GHashTableUnref {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};

// The out-parameter of one libsecret call.
class SecretCallError final {
public:
    SecretCallError() = default;
    ~SecretCallError() { g_clear_error(&_error); }
    SecretCallError(const SecretCallError&) = delete;
    SecretCallError& operator=(const SecretCallError&) = delete;

    // GLib expects the pointer to be null when a call starts, so one object may serve several
    // calls only while none of them has reported an error.
    [[nodiscard]] GError** out() { return &_error; }
    [[nodiscard]] const GError* get() const { return _error; }
    explicit operator bool() const { return _error != nullptr; }

private:
    GError* _error = nullptr;
};

// An item's schema and attributes in the forms libsecret takes; they point
// into this object, which outlives the call.
class SecretItemQuery final {
public:
    // The hash table stores bare pointers and copies nothing: the account text must stay unchanged
    // in `_account` for as long as the table is used.
    explicit SecretItemQuery(const SecureItemName& item)
        : _schemaName(item.schema.toUtf8())
        , _account(item.account.toUtf8())
        , _attributes(g_hash_table_new(g_str_hash, g_str_equal))
    {
        _schema.name = _schemaName.constData();
        // The schema name is stored with the item and matched on every search.
        _schema.flags = SECRET_SCHEMA_NONE;
        // The other attribute slots stay zeroed by the member's initializer, and a null name ends
        // the list for libsecret.
        _schema.attributes[0] = {kSecretAccountAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
        g_hash_table_insert(_attributes.get(), const_cast<char*>(kSecretAccountAttribute), _account.data());
    }

    [[nodiscard]] const SecretSchema* schema() const { return &_schema; }
    [[nodiscard]] GHashTable* attributes() const { return _attributes.get(); }

private:
    QByteArray _schemaName;
    QByteArray _account;
    SecretSchema _schema{};
    std::unique_ptr<GHashTable, GHashTableUnref> _attributes;
};

SecureStoreAnswer secretAnswer(SecureStoreStatus status)
{
    // The value stays null, so `found()` is false even when a write or removal answers `done`.
    return SecureStoreAnswer{status, {}, std::nullopt};
}

SecureStoreAnswer failedSecretCall(const char* domain, int code, const char* message)
{
    // The texts are copied into QStrings, so the answer outlives the GError they came from.
    return SecureStoreAnswer{SecureStoreStatus::failed, {},
                             SecureStoreError{QString::fromUtf8(domain), code, QString::fromUtf8(message)}};
}

// The service or the bus it is on cannot be reached: nothing answers at the
// service's name, nothing can be started for it, or the connection is gone.
bool secretServiceUnreachable(const GError* error)
{
    // Codes are unique only within their domain, so the domain is compared first.
    if (error->domain == G_DBUS_ERROR) {
        switch (error->code) {
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_NO_SERVER:
        case G_DBUS_ERROR_DISCONNECTED:
        case G_DBUS_ERROR_NO_REPLY:
        case G_DBUS_ERROR_TIMEOUT:
        case G_DBUS_ERROR_TIMED_OUT:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
        case G_DBUS_ERROR_SPAWN_FORK_FAILED:
        case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
        case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
        case G_DBUS_ERROR_SPAWN_FAILED:
        case G_DBUS_ERROR_SPAWN_SETUP_FAILED:
        case G_DBUS_ERROR_SPAWN_CONFIG_INVALID:
        case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
        case G_DBUS_ERROR_SPAWN_PERMISSIONS_INVALID:
        case G_DBUS_ERROR_SPAWN_FILE_INVALID:
        case G_DBUS_ERROR_SPAWN_NO_MEMORY:
            return true;
        // The bus works but the call was refused or went wrong, so the caller reports `failed`
        // with this code.
        default:
            return false;
        }
    }
    return error->domain == G_IO_ERROR && (error->code == G_IO_ERROR_CLOSED || error->code == G_IO_ERROR_TIMED_OUT);
}

SecureStoreAnswer secretAnswerFor(const GError* error)
{
    // Errors matching neither test keep their domain, code and message in a `failed` answer.
    if (error->domain == SECRET_ERROR && error->code == SECRET_ERROR_IS_LOCKED)
        return secretAnswer(SecureStoreStatus::locked);
    if (secretServiceUnreachable(error))
        return secretAnswer(SecureStoreStatus::unavailable);
    return failedSecretCall(g_quark_to_string(error->domain), error->code, error->message);
}

// The service and its default collection, or the answer that ends the call.
// A service without a default collection leaves `collection` empty.
struct DefaultCollection {
    // Check `ended` before using the other two members. When it is none, `service` is set, but
    // `collection` may still be empty.
    GObjectPtr<SecretService> service;
    GObjectPtr<SecretCollection> collection;
    std::optional<SecureStoreAnswer> ended;
};

DefaultCollection openDefaultCollection()
{
    DefaultCollection opened;
    SecretCallError error;
    opened.service.reset(secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, error.out()));
    if (!opened.service) {
        // Not even the session bus could be reached.
        opened.ended = secretAnswer(SecureStoreStatus::unavailable);
        return opened;
    }
    opened.collection.reset(secret_collection_for_alias_sync(opened.service.get(), SECRET_COLLECTION_DEFAULT,
                                                             SECRET_COLLECTION_NONE, nullptr, error.out()));
    // An empty collection without an error means that no default collection exists; `ended` then
    // stays none and each caller decides what that means.
    if (error)
        opened.ended = secretAnswerFor(error.get());
    return opened;
}

}  // namespace

namespace SecretServiceCalls {

SecureStoreAnswer read(const SecureItemName& item, bool mayPrompt)
{
    DefaultCollection opened = openDefaultCollection();
    if (opened.ended)
        return *opened.ended;
    if (!opened.collection)
        return secretAnswer(SecureStoreStatus::noItem);

    const SecretItemQuery query(item);
    // Without SECRET_SEARCH_ALL the search gives at most one item, which is why only the head of
    // the list is read below. Unlocking is requested only when a prompt is allowed.
    const auto flags =
        static_cast<SecretSearchFlags>(SECRET_SEARCH_LOAD_SECRETS | (mayPrompt ? SECRET_SEARCH_UNLOCK : SECRET_SEARCH_NONE));
    SecretCallError error;
    const SecretItemList found(secret_collection_search_sync(opened.collection.get(), query.schema(), query.attributes(),
                                                             flags, nullptr, error.out()));
    if (error)
        return secretAnswerFor(error.get());
    if (!found) {
        // A locked collection may hide what it holds: its answer is never "no item".
        return secretAnswer(secret_collection_get_locked(opened.collection.get()) ? SecureStoreStatus::locked
                                                                                  : SecureStoreStatus::noItem);
    }

    auto* secretItem = static_cast<SecretItem*>(found->data);
    // A match can still be locked after the search, for instance when `mayPrompt` is false. Its
    // secret is then out of reach, which differs from having no item.
    if (secret_item_get_locked(secretItem))
        return secretAnswer(SecureStoreStatus::locked);
    // The getter returns a new reference, or null when the secret has not been loaded with the
    // item.
    SecretValuePtr value(secret_item_get_secret(secretItem));
    if (!value) {
        // Loads the secret on demand. A false result without an error is still reported as a
        // failure, because `secretAnswerFor` needs an error to read.
        if (!secret_item_load_secret_sync(secretItem, nullptr, error.out()))
            return error ? secretAnswerFor(error.get())
                         : failedSecretCall(g_quark_to_string(SECRET_ERROR), SECRET_ERROR_PROTOCOL,
                                            "the item's secret could not be loaded");
        value.reset(secret_item_get_secret(secretItem));
        if (!value)
            return failedSecretCall(g_quark_to_string(SECRET_ERROR), SECRET_ERROR_PROTOCOL,
                                    "the service sent no secret with the item");
    }
    gsize length = 0;
    // The bytes belong to `value`. The array below copies them by length, so a zero byte inside
    // the secret does not cut it short.
    const gchar* bytes = secret_value_get(value.get(), &length);
    // An empty secret is still a secret found: the value is empty, not null.
    return SecureStoreAnswer{SecureStoreStatus::done, QByteArray(bytes ? bytes : "", static_cast<qsizetype>(length)),
                             std::nullopt};
}

SecureStoreAnswer write(const SecureItemName& item, const QByteArray& secret)
{
    SecretCallError error;
    // The store call finds the collection by its alias, so the service is fetched only to tell an
    // unreachable store from a failed write.
    const GObjectPtr<SecretService> service(secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, error.out()));
    if (!service)
        return secretAnswer(SecureStoreStatus::unavailable);

    const SecretItemQuery query(item);
    const QByteArray label = labelOf(item).toUtf8();
    // The length is passed explicitly, so the secret may contain zero bytes.
    const SecretValuePtr value(secret_value_new(secret.constData(), secret.size(), kSecretContentType));
    const bool stored = secret_password_storev_binary_sync(query.schema(), query.attributes(), SECRET_COLLECTION_DEFAULT,
                                                           label.constData(), value.get(), nullptr, error.out());
    if (error)
        return secretAnswerFor(error.get());
    // Without an error, only a dismissed unlock prompt stops a store.
    return secretAnswer(stored ? SecureStoreStatus::done : SecureStoreStatus::locked);
}

SecureStoreAnswer remove(const SecureItemName& item)
{
    DefaultCollection opened = openDefaultCollection();
    if (opened.ended)
        return *opened.ended;
    // With no default collection there is nothing to remove, which counts as success; `read`
    // answers `noItem` in the same case.
    if (!opened.collection)
        return secretAnswer(SecureStoreStatus::done);

    const SecretItemQuery query(item);
    // Asks for every match, so duplicates under the same name go too. Unlocking is always
    // requested, so a removal may prompt.
    const auto flags = static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK);
    SecretCallError error;
    const SecretItemList found(secret_collection_search_sync(opened.collection.get(), query.schema(), query.attributes(),
                                                             flags, nullptr, error.out()));
    if (error)
        return secretAnswerFor(error.get());
    // Stops at the first item that cannot be deleted, without undoing earlier deletions: if the
    // second of three is locked, the first is gone, the third remains and the answer is `locked`.
    for (GList* entry = found.get(); entry; entry = entry->next) {
        auto* secretItem = static_cast<SecretItem*>(entry->data);
        if (secret_item_get_locked(secretItem))
            return secretAnswer(SecureStoreStatus::locked);
        if (!secret_item_delete_sync(secretItem, nullptr, error.out()))
            return error ? secretAnswerFor(error.get()) : secretAnswer(SecureStoreStatus::locked);
    }
    return secretAnswer(SecureStoreStatus::done);
}

QString labelOf(const SecureItemName& item)
{
    // Schema "a.b" with account "v1" gives "a.b v1".
    return item.schema + u' ' + item.account;
}

}  // namespace SecretServiceCalls
