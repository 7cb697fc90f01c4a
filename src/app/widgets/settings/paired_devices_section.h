#pragma once

#include "widgets/settings/host_settings_section.h"

#include <QCoroFwd>

class FailureDetails;
struct PairedDevice;
class PairedDevicesStore;
class QLabel;
class QPushButton;
class QVBoxLayout;

// "Paired devices": the phones and tablets that may rejoin this computer
// without internet, and "Forget all" after asking. The list is read after
// the first show and again on reconnects while it has not been read or its
// read failed.
class PairedDevicesSection final : public HostSettingsSection {
    Q_OBJECT

public:
    static inline const QString kSectionKey = QStringLiteral("paired-devices-section");
    static inline const QString kLoadingKey = QStringLiteral("paired-devices-loading");
    static inline const QString kEmptyKey = QStringLiteral("paired-devices-empty");
    static inline const QString kForgetAllKey = QStringLiteral("paired-devices-forget-all");
    static inline const QString kDevicePrefix = QStringLiteral("paired-device-");
    static inline const QString kStaleKey = QStringLiteral("paired-device-stale");
    static inline const QString kErrorKey = QStringLiteral("paired-devices-error");
    static inline const QString kRetryKey = QStringLiteral("paired-devices-retry");
    static inline const QString kDialogKey = QStringLiteral("paired-devices-forget-dialog");
    static inline const QString kCancelKey = QStringLiteral("paired-devices-forget-cancel");
    static inline const QString kConfirmKey = QStringLiteral("paired-devices-forget-confirm");
    static inline const QString kDoneKey = QStringLiteral("paired-devices-forget-done");
    static inline const QString kForgetErrorKey = QStringLiteral("paired-devices-forget-error");

    explicit PairedDevicesSection(SettingsServices services, QWidget* parent = nullptr);

private:
    [[nodiscard]] bool needsReadOnReconnect() const;
    QCoro::Task<void> maybeFetch();
    QCoro::Task<void> forgetAll();
    [[nodiscard]] QString errorSentence() const;
    void render();
    QWidget* deviceRow(const PairedDevice& device, QWidget* parent);
    QWidget* errorRows(QWidget* parent);

    bool _readOnce = false;
    QWidget* _content = nullptr;
};
