#pragma once

#include <QCoroFwd>
#include <QString>
#include <QStringList>

#include <optional>

class MethodChannel;
class PreferenceStore;

// This installation's typed install id and its class, loaded once at start-up
// (minted on the first start, re-minted when the stored id is unusable or of
// the other class than the launch says).
class InstallIdentity final {
public:
    static inline const QString kIdKey = QStringLiteral("quorbel_install_id");
    static inline const QString kClassKey = QStringLiteral("quorbel_install_class");
    static inline const QString kPreviousIdKey = QStringLiteral("quorbel_install_previous_id");
    static inline const QString kRemintCountKey = QStringLiteral("quorbel_install_remint_count");
    static inline const QString kSyntheticInstallFlag = QStringLiteral("--synthetic-install");

    static InstallIdentity& instance();

    // Raises when the store cannot be opened, read or written; the instance then stays unloaded.
    QCoro::Task<void> load(PreferenceStore& store, const MethodChannel& launchChannel, QStringList arguments);

    // Raise `StateError` until a load completed.
    [[nodiscard]] const QString& installId() const;
    [[nodiscard]] const QString& installClass() const;
    [[nodiscard]] qint64 remintCount() const { return _remintCount; }
    [[nodiscard]] bool isLoaded() const { return _loaded; }

private:
    QCoro::Task<void> remint(PreferenceStore& store, QString installClass, QString oldId);
    void finish(QString id, QString installClass);

    std::optional<QString> _installId;
    std::optional<QString> _installClass;
    qint64 _remintCount = 0;
    bool _loaded = false;
};
