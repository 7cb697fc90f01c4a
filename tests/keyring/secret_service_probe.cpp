/*
 * Asks the Secret Service over D-Bus with blocking calls, so that tests can check the keyring
 * without going through the store. Both public functions send their requests through callService
 * and unpack lists of object paths with pathsIn. A D-Bus failure arrives as a reply of another
 * type, not as an exception, so each result's type decides what is returned.
 */
#include "secret_service_probe.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMap>

namespace {

const QString kProbeService = QStringLiteral("org.freedesktop.secrets");
const QString kProbeServicePath = QStringLiteral("/org/freedesktop/secrets");
const QString kProbeServiceInterface = QStringLiteral("org.freedesktop.Secret.Service");

QDBusMessage callService(const QString& method, const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kProbeService, kProbeServicePath, kProbeServiceInterface, method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call);
}

QList<QDBusObjectPath> pathsIn(const QVariant& argument)
{
    return qdbus_cast<QList<QDBusObjectPath>>(argument.value<QDBusArgument>());
}

}  // namespace

bool SecretServiceProbe::lockDefaultCollection()
{
    const QDBusMessage alias = callService(QStringLiteral("ReadAlias"), {QStringLiteral("default")});
    if (alias.type() != QDBusMessage::ReplyMessage)
        return false;
    const auto collection = alias.arguments().value(0).value<QDBusObjectPath>();
    const QDBusMessage lock =
        callService(QStringLiteral("Lock"), {QVariant::fromValue(QList<QDBusObjectPath>{collection})});
    // The first value of the reply lists what was locked right away. A collection that is not in
    // it counts as not locked.
    return lock.type() == QDBusMessage::ReplyMessage && pathsIn(lock.arguments().value(0)).contains(collection);
}

QStringList SecretServiceProbe::labelsOf(const SecureItemName& item)
{
    // Without this registration QtDBus cannot marshal the string map in the SearchItems call;
    // repeating it does no harm.
    qDBusRegisterMetaType<QMap<QString, QString>>();
    const QMap<QString, QString> attributes{{QStringLiteral("xdg:schema"), item.schema},
                                            {QStringLiteral("account"), item.account}};
    const QDBusMessage search = callService(QStringLiteral("SearchItems"), {QVariant::fromValue(attributes)});
    // The marker entry keeps a failed search from passing as an empty result.
    if (search.type() != QDBusMessage::ReplyMessage)
        return {QStringLiteral("<search failed: %1>").arg(search.errorMessage())};
    QStringList labels;
    // The reply holds two lists, unlocked items and locked ones; going through both keeps items
    // countable after the collection is locked.
    for (const QVariant& found : search.arguments()) {
        for (const QDBusObjectPath& path : pathsIn(found)) {
            QDBusMessage get = QDBusMessage::createMethodCall(kProbeService, path.path(),
                                                              QStringLiteral("org.freedesktop.DBus.Properties"),
                                                              QStringLiteral("Get"));
            get.setArguments({QStringLiteral("org.freedesktop.Secret.Item"), QStringLiteral("Label")});
            const QDBusMessage label = QDBusConnection::sessionBus().call(get);
            // Properties.Get wraps its value in a variant, hence the double unpacking. An
            // unreadable label is added as an empty string, so the item still counts.
            labels.append(label.arguments().value(0).value<QDBusVariant>().variant().toString());
        }
    }
    return labels;
}
