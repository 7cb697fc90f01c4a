/*
 * Loads the install id and its class from the preference store, mints or re-mints them when
 * needed, and keeps them in memory for the accessors. load() reads the stored values and the
 * launch signal, then takes one of three paths: mint a first id, hand over to remint(), or keep
 * the stored id. A path that completes goes through finish(), which alone makes the values
 * readable. Preference writes come before finish(), so a failed write raises before the new values
 * can be seen. For a kept id the first character decides the class, and the stored class is
 * brought into line with it.
 */
#include "services/identity/install_identity.h"

#include "platform/debug_console.h"
#include "platform/method_channel.h"
#include "platform/preference_store.h"
#include "platform/preference_write_error.h"
#include "services/identity/install_ids.h"
#include "services/identity/launch_flags.h"
#include "utils/argument_error.h"

#include <stdexcept>
#include <QCoroTask>

namespace {

class PreferencesUnreadable final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A missing class and an unusable one both give none, but only the unusable one is logged. The
// variant is inspected directly so that a value of another type can be named in the log line.
std::optional<QString> validClass(const PreferenceStore& store)
{
    const std::optional<PreferenceValue> stored = store.value(InstallIdentity::kClassKey);
    if (!stored)
        return std::nullopt;
    const QString* text = std::get_if<QString>(&*stored);
    if (text && isStoredInstallClass(*text))
        return *text;
    const QString shown = text ? *text : PreferenceStore::typeName(*stored);
    DebugConsole::print(QStringLiteral("InstallIdentity: stored `%1` is \"%2\", which is not one of [real, synthetic] — ignoring it")
                            .arg(InstallIdentity::kClassKey, shown));
    return std::nullopt;
}

// The channel's flag outranks the command line: an explicit false gives real even when the
// argument is present. The argument can ask for synthetic only, so its absence gives none, not
// real, and leaves the choice to the stored values.
std::optional<QString> launchClassSignal(std::optional<bool> launchFlag, const QStringList& arguments)
{
    if (launchFlag)
        return *launchFlag ? InstallClasses::kSynthetic : InstallClasses::kReal;
    if (arguments.contains(InstallIdentity::kSyntheticInstallFlag))
        return InstallClasses::kSynthetic;
    return std::nullopt;
}

}  // namespace

InstallIdentity& InstallIdentity::instance()
{
    static InstallIdentity identity;
    return identity;
}

const QString& InstallIdentity::installId() const
{
    if (!_loaded || !_installId)
        throw StateError(QStringLiteral("InstallIdentity.installId read before load() completed. Await the load in the "
                                        "entry point before anything keys on the install id."));
    // The reference points into the shared instance, so a later finish() changes the text behind
    // it.
    return *_installId;
}

const QString& InstallIdentity::installClass() const
{
    if (!_loaded || !_installClass)
        throw StateError(QStringLiteral("InstallIdentity.installClass read before load() completed. Await the load in "
                                        "the entry point before anything keys on the install id."));
    return *_installClass;
}

void InstallIdentity::finish(QString id, QString installClass)
{
    _installId = std::move(id);
    _installClass = std::move(installClass);
    _loaded = true;
}

// The store and the channel are held by reference across suspensions, so the caller must keep both
// alive until the task ends.
QCoro::Task<> InstallIdentity::load(PreferenceStore& store, const MethodChannel& launchChannel, QStringList arguments)
{
    if (const auto error = store.openError())
        throw PreferencesUnreadable(error->toStdString());

    const std::optional<QString> storedId = store.getString(kIdKey);
    const std::optional<QString> storedClass = validClass(store);
    const std::optional<bool> launchFlag = co_await readLaunchSyntheticInstall(launchChannel);
    const std::optional<QString> signal = launchClassSignal(launchFlag, arguments);
    // Read here so that a load that keeps or first mints an id also reports the stored count;
    // remint() overwrites it.
    _remintCount = store.getInt(kRemintCountKey).value_or(0);

    if (!storedId || !isMintableInstallId(*storedId)) {
        // The launch signal wins, then the stored class, then real. With no signal and a stored
        // class of "synthetic", the new id starts with "b".
        const QString installClass = signal.value_or(storedClass.value_or(InstallClasses::kReal));
        if (!storedId) {
            const QString id = mintTypedInstallId(installClass);
            // The id goes first because the class can be derived from it: if the class write
            // fails, the next load finds a usable id and can rewrite the class from its first
            // character.
            co_await writePreferenceOrThrow(store, kIdKey, id);
            co_await writePreferenceOrThrow(store, kClassKey, installClass);
            finish(id, installClass);
            co_return;
        }
        DebugConsole::print(QStringLiteral("InstallIdentity: stored install id is not typed under the 2026-09-11 grammar — "
                                           "re-minting as %1 and keeping the old id under `%2`")
                                .arg(installClass, kPreviousIdKey));
        co_await remint(store, installClass, *storedId);
        co_return;
    }

    // The dereference relies on the check above: a mintable id is also a typed one, so a class is
    // present.
    const QString idClass = *installIdClass(*storedId);
    // An id starting with "a" and no signal stays as it is with class real. A stored class that is
    // missing or "synthetic" differs from that and is rewritten.
    if (!signal || *signal == idClass) {
        // Marked loaded only once the class agrees on disk: a failed rewrite must not
        // leave this process running with an id the next launch would not see.
        if (storedClass != idClass)
            co_await writePreferenceOrThrow(store, kClassKey, idClass);
        finish(*storedId, idClass);
        co_return;
    }
    // Reached when the launch contradicts the id, as when the flag is true and the id starts with
    // "a".
    co_await remint(store, *signal, *storedId);
}

QCoro::Task<> InstallIdentity::remint(PreferenceStore& store, QString installClass, QString oldId)
{
    const QString id = mintTypedInstallId(installClass);
    // Only the first replaced id is kept. If A becomes B and later B becomes C, the key still
    // holds A. Writing it before the new id means that the old id is on disk before it is
    // overwritten.
    if (!store.contains(kPreviousIdKey)) {
        co_await writePreferenceOrThrow(store, kPreviousIdKey, oldId);
    } else {
        DebugConsole::print(QStringLiteral("InstallIdentity: re-minting again (was %1) — `%2` keeps the ORIGINAL id it "
                                           "already holds")
                                .arg(oldId, kPreviousIdKey));
    }
    const qint64 count = store.getInt(kRemintCountKey).value_or(0) + 1;
    _remintCount = count;
    co_await writePreferenceOrThrow(store, kRemintCountKey, count);
    co_await writePreferenceOrThrow(store, kIdKey, id);
    co_await writePreferenceOrThrow(store, kClassKey, installClass);
    finish(id, installClass);
}
