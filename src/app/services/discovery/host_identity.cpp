#include "services/discovery/host_identity.h"

#include "platform/clock.h"
#include "platform/debug_console.h"
#include "platform/preference_store.h"
#include "services/identity/install_ids.h"
#include "utils/address_text.h"
#include "utils/detached_task.h"
#include "utils/json_document.h"
#include "utils/json_object_reader.h"
#include "utils/json_type_names.h"
#include "utils/json_writer.h"
#include "utils/utc_timestamp.h"

#include <QRegularExpression>

#include <exception>
#include <simdjson.h>
#include <nlohmann/json.hpp>
#include <QCoroTask>

namespace {

QString typeName(simdjson::dom::element element)
{
    return QString::fromUtf8(JsonTypeNames::of(element));
}

// The key of an address: "host:port" as the engine client dials it.
QString normalizeAddress(const QString& address)
{
    return AddressText::authorityOf(address.trimmed().toLower());
}

// Takes lower-case hex only, as a hyphenated UUID or 32 bare digits. An upper-case UUID is
// refused, not folded; lower-casing serves the sentinel comparison alone.
bool isUsableHostId(const QString& id)
{
    static const QRegularExpression canonicalUuid(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    static const QRegularExpression legacyHyphenless(QStringLiteral("^[0-9a-f]{32}$"));
    if (id.isEmpty() || id == HostIdentity::kUnavailableId || isSentinelInstallId(id.toLower()))
        return false;
    return canonicalUuid.match(id).hasMatch() || legacyHyphenless.match(id).hasMatch();
}

void reportPersistFailure(const QString& error)
{
    DebugConsole::print(QStringLiteral("HostIdentity: could not persist the remembered host ids (%1) — this launch "
                                       "is unaffected, the next one re-learns")
                            .arg(error));
}

// Writes are started in the order of the learning that caused them, and the
// preference store lands its writes in the order they were started. The
// write holds its own share of the store, so it may finish after the
// identity and every other owner of the store are gone.
QCoro::Task<> persistText(std::shared_ptr<PreferenceStore> store, QString text)
{
    // Thrown errors and results that are not ok end in the same report, and no exception leaves
    // this coroutine, which persist() starts detached.
    try {
        QCoro::Task<PreferenceWriteResult> writing = store->setString(HostIdentity::kPreferenceKey, std::move(text));
        const PreferenceWriteResult result = co_await writing;
        if (!result.ok())
            throw std::runtime_error(result.error->toStdString());
    } catch (const std::exception& error) {
        reportPersistFailure(QString::fromUtf8(error.what()));
    } catch (...) {
        reportPersistFailure(QStringLiteral("unknown error"));
    }
}

}  // namespace

HostIdentity::HostIdentity(Clock& clock)
    : _clock(clock)
{
}

void HostIdentity::load(std::shared_ptr<PreferenceStore> store)
{
    // Kept before anything is read, so later learning is saved even when reading fails. With a
    // null store the ids live in memory only.
    _store = std::move(store);
    if (!_store)
        return;
    try {
        const std::optional<PreferenceValue> stored = _store->value(kPreferenceKey);
        if (!stored)
            return;
        const QString* text = std::get_if<QString>(&*stored);
        // The throw lands in the catch below, so a value of the wrong type is reported like any
        // other read error.
        if (!text)
            throw std::runtime_error(
                QStringLiteral("the preference holds a %1, not text").arg(PreferenceStore::typeName(*stored)).toStdString());
        // Empty text counts as nothing stored and is not reported as broken JSON.
        if (text->isEmpty())
            return;
        adoptEncoded(text->toUtf8());
    } catch (const std::exception& error) {
        DebugConsole::print(QStringLiteral("HostIdentity: could not read the remembered host ids (%1) — starting "
                                           "empty; the first reply from each host re-learns it")
                                .arg(QString::fromUtf8(error.what())));
    }
}

// Text that is not JSON, or not an object, is discarded whole. Within an object each entry stands
// alone: a bad one is logged and skipped, and the others are still adopted.
void HostIdentity::adoptEncoded(const QByteArray& text)
{
    const JsonDocument document = JsonDocument::parse(std::string_view(text.constData(), std::size_t(text.size())));
    if (!document.ok()) {
        DebugConsole::print(QStringLiteral("HostIdentity: the remembered host ids are not JSON (%1) — discarding them")
                                .arg(QString::fromStdString(document.error().message())));
        return;
    }
    simdjson::dom::object members;
    if (document.root().get_object().get(members) != simdjson::SUCCESS) {
        DebugConsole::print(QStringLiteral("HostIdentity: the remembered host ids are a %1, not a map — discarding them")
                                .arg(typeName(document.root())));
        return;
    }
    // Stands in for a missing or unreadable time stamp, so such an entry counts as learned now and
    // gets the full trust period.
    const qint64 nowUs = _clock.wallUs();
    for (const auto member : members) {
        const QString name = jsonQString(member.key);
        const QString key = normalizeAddress(name);
        if (key.isEmpty()) {
            DebugConsole::print(
                QStringLiteral("HostIdentity: skipping a remembered host under a malformed address key (%1)").arg(name));
            continue;
        }
        const simdjson::dom::element value = member.value;
        std::optional<LearnedHost> host;
        // Two stored forms are read: a bare string holding just the id, and an object with "id"
        // and an optional "at". persist() writes the object form.
        if (value.is_string()) {
            host = LearnedHost{jsonQString(value.get_string().value_unsafe()), nowUs};
        } else if (value.is_object()) {
            const JsonObjectReader reader(value.get_object().value_unsafe());
            if (const std::optional<QString> id = reader.optionalString("id")) {
                const std::optional<QString> at = reader.optionalString("at");
                host = LearnedHost{*id, at ? UtcTimestamp::parse(*at).value_or(nowUs) : nowUs};
            }
        }
        if (!host) {
            DebugConsole::print(QStringLiteral("HostIdentity: skipping the remembered host for %1 — a %2 is not an "
                                               "entry this build would store")
                                    .arg(name, typeName(value)));
            continue;
        }
        if (!isUsableHostId(host->id)) {
            DebugConsole::print(QStringLiteral("HostIdentity: skipping remembered host id \"%1\" for %2 — it is not an "
                                               "id this build would have stored")
                                    .arg(host->id, name));
            continue;
        }
        // Two stored names can normalise to one key, for example when they differ only in case.
        // The later value wins but keeps the earlier one's place in the eviction order.
        auto existing = std::find_if(_learned.begin(), _learned.end(), [&](const Entry& e) { return e.first == key; });
        if (existing != _learned.end())
            existing->second = *host;
        else
            _learned.emplace_back(key, *host);
    }
    // Runs after the loop, so skipped entries and duplicates do not push out good ones.
    evictToBound();
}

void HostIdentity::learn(const QString& address, const std::optional<QString>& id)
{
    const QString key = normalizeAddress(address);
    if (key.isEmpty() || !id || *id == kUnavailableId)
        return;
    if (!isUsableHostId(*id)) {
        // Reported once per distinct id, whatever the address, so a host that repeats a bad id
        // does not fill the log. The id learned earlier stays in place.
        if (!_reportedBadIds.contains(*id)) {
            _reportedBadIds.insert(*id);
            const LearnedHost* kept = find(key);
            DebugConsole::print(QStringLiteral("HostIdentity: %1 answered with \"%2\", which is not an id — keeping %3")
                                    .arg(key, *id, kept ? kept->id : QStringLiteral("nothing")));
        }
        return;
    }
    // A good reply lifts the failure mark, so usableLearnedFor() can offer this host's id again.
    _failedSinceLearned.remove(key);
    // Done even when the id is unchanged, because it renews the time stamp and moves the host to
    // the back of the eviction order.
    store(key, LearnedHost{*id, _clock.wallUs()});
    evictToBound();
    persist();
}

// Removing the old entry before appending keeps keys unique and puts the latest learned host last,
// which evictToBound() relies on.
void HostIdentity::store(const QString& key, LearnedHost host)
{
    std::erase_if(_learned, [&](const Entry& entry) { return entry.first == key; });
    _learned.emplace_back(key, std::move(host));
}

// Drops entries from the front, where the ones learned longest ago sit. One call to learn() adds
// at most one key, but a loaded list may need several rounds.
void HostIdentity::evictToBound()
{
    while (int(_learned.size()) > kMaxHosts) {
        const QString forgotten = _learned.front().first;
        _learned.erase(_learned.begin());
        DebugConsole::print(QStringLiteral("HostIdentity: remembering at most %1 hosts — forgetting %2 (its next cold "
                                           "reconnect logs the sentinel until the first reply lands)")
                                .arg(kMaxHosts)
                                .arg(forgotten));
    }
}

// Saves the whole list each time. The ordered JSON keeps the list order, so eviction carries on
// from the same end after a restart.
void HostIdentity::persist()
{
    if (!_store)
        return;
    OrderedJson encoded = OrderedJson::object();
    for (const auto& [key, host] : _learned) {
        OrderedJson entry = OrderedJson::object();
        entry["id"] = JsonWriter::utf8(host.id);
        entry["at"] = JsonWriter::utf8(UtcTimestamp::format(host.atUs));
        encoded[JsonWriter::utf8(key)] = std::move(entry);
    }
    startDetached(persistText(_store, JsonWriter::compactText(encoded)), QStringLiteral("host-identity"),
                  QStringLiteral("saving the remembered host ids"));
}

// An address that normalises to nothing clears the target instead of leaving the previous one;
// _targetIsThisDevice is not touched.
void HostIdentity::pointAt(const QString& address)
{
    const QString key = normalizeAddress(address);
    _target = key.isEmpty() ? std::nullopt : std::optional<QString>(key);
}

// Only an address with a learned id is marked. The mark hides that id from hostIdFor() until the
// next good reply, but the entry itself stays.
void HostIdentity::noteAttemptFailed(const QString& address)
{
    const QString key = normalizeAddress(address);
    if (find(key))
        _failedSinceLearned.insert(key);
}

void HostIdentity::clearTarget()
{
    _target.reset();
    _targetIsThisDevice = false;
}

// The pointer leads into _learned, so use it before the list next changes.
const HostIdentity::LearnedHost* HostIdentity::find(const QString& key) const
{
    for (const auto& entry : _learned) {
        if (entry.first == key)
            return &entry.second;
    }
    return nullptr;
}

// An id exactly kTrustUs old still counts; one microsecond more and it is withheld, though its
// entry stays in the list.
std::optional<QString> HostIdentity::trustedIdFor(const QString& key) const
{
    const LearnedHost* host = find(key);
    // A time stamp in the future (the clock moved back) is trusted.
    if (!host || _clock.wallUs() - host->atUs > kTrustUs)
        return std::nullopt;
    return host->id;
}

std::optional<QString> HostIdentity::usableLearnedFor(const QString& key) const
{
    if (_failedSinceLearned.contains(key))
        return std::nullopt;
    return trustedIdFor(key);
}

// Ignores failure marks, unlike usableLearnedFor(): an id learned recently is returned even if the
// address has failed since.
std::optional<QString> HostIdentity::lastLearnedIdFor(const QString& address) const
{
    return trustedIdFor(normalizeAddress(address));
}

QString HostIdentity::hostIdFor(const QString& installClass, const QString& installId) const
{
    // The learned id comes first, even when the target is this device; the install's own id is
    // used only when there is no usable one.
    if (_target) {
        if (std::optional<QString> id = usableLearnedFor(*_target))
            return *id;
    }
    if (_targetIsThisDevice && isStoredInstallClass(installClass))
        return installId;
    return untargetedHostIdFor(installClass);
}

// Depends on the install class alone: a stored class gives its sentinel id, any other gives
// kIndeterminateId.
QString HostIdentity::untargetedHostIdFor(const QString& installClass)
{
    return isStoredInstallClass(installClass) ? installSentinelAccountId(installClass) : kIndeterminateId;
}

// Follows the list order and applies no trust check, so addresses whose id has expired or is
// marked as failed are included.
QStringList HostIdentity::learnedAddresses() const
{
    QStringList keys;
    for (const auto& entry : _learned)
        keys.append(entry.first);
    return keys;
}
