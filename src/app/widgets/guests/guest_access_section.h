#pragma once

#include "state/guests/guest_wifi_settings.h"
#include "widgets/settings/host_settings_section.h"

#include <QCoroFwd>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class Clipboard;
class FailureDetails;
class GuestAccessStore;
class GuestSettingsRequests;
class JoinInstructions;
class ProgressRing;
class ProviderRegistry;
class QLabel;
class QLineEdit;
class QPushButton;
class SecureStore;
class ToggleSwitch;

// "Guests": the host admits guests. It shows and switches whether guests may
// join, the join link as a QR code, makes a new join code, builds a Wi-Fi QR
// code for the guest network and opens the printable guest card. It is empty
// unless this device hosts its engine connection.
//
// Once after its first frame it reads the guest-access state (when no read
// has happened) and fills the Wi-Fi fields from storage; the fields are saved
// when an edit is finished and after the Wi-Fi details were read from the
// engine.
class GuestAccessSection final : public HostSettingsSection {
    Q_OBJECT

public:
    // The side of the QR codes where the home dashboard places the section.
    static constexpr int kHomeQrSidePx = 132;

    static inline const QString kSectionKey = QStringLiteral("guest-access-section");
    static inline const QString kAllHostNoticeKey = QStringLiteral("guest-access-all-host-notice");
    static inline const QString kSummaryKey = QStringLiteral("guest-access-summary");
    static inline const QString kToggleLabelKey = QStringLiteral("guest-access-toggle-label");
    static inline const QString kToggleKey = QStringLiteral("guest-access-toggle");
    static inline const QString kDisconnectedKey = QStringLiteral("guest-access-disconnected");
    static inline const QString kErrorKey = QStringLiteral("guest-access-error");
    static inline const QString kJoinQrKey = QStringLiteral("guest-join-qr");
    static inline const QString kWifiToggleKey = QStringLiteral("guest-wifi-toggle");
    static inline const QString kWifiDisclosureKey = QStringLiteral("guest-wifi-disclosure");
    static inline const QString kSsidFieldKey = QStringLiteral("guest-wifi-ssid-field");
    static inline const QString kPasswordFieldKey = QStringLiteral("guest-wifi-password-field");
    static inline const QString kAutofillKey = QStringLiteral("guest-wifi-autofill");
    static inline const QString kAutofillErrorKey = QStringLiteral("guest-wifi-autofill-error");
    static inline const QString kWifiQrKey = QStringLiteral("guest-wifi-qr");
    static inline const QString kPrintCardKey = QStringLiteral("guest-printable-card-button");
    static inline const QString kRegenerateKey = QStringLiteral("guest-regen-button");

    // What the section reaches besides the settings services. Without a
    // store the section stays empty; without a secret store the password is
    // not kept.
    struct Services {
        QPointer<GuestAccessStore> store;
        GuestSettingsRequests* requests = nullptr;
        SecureStore* secrets = nullptr;
        Clipboard* clipboard = nullptr;
        // Shows the guest card over the application's pages; without it the
        // card opens in a window of its own.
        std::function<void(QWidget* page)> pushPage;

        static Services from(const ProviderRegistry& providers);
    };

    GuestAccessSection(SettingsServices settings, Services guests, int qrSidePx = kHomeQrSidePx,
                       QWidget* parent = nullptr);

    // The Wi-Fi fields were filled from storage.
    [[nodiscard]] bool started() const { return _started; }
    // The guest Wi-Fi's QR text for the fields as they read now.
    [[nodiscard]] std::optional<QString> wifiPayload() const;

protected:
    void showEvent(QShowEvent* event) override;
    void onRoleChanged() override;

private:
    void buildHeader();
    void buildWifiBlock();
    void render();
    void renderJoinQr();
    void renderWifi();
    void onToggle(bool on);
    QCoro::Task<void> confirmSwitchOff();
    QCoro::Task<void> confirmRegenerate();
    QCoro::Task<void> bootstrap();
    QCoro::Task<void> autofillFromHost();
    void persistWifi();
    void openPrintableCard();
    void loadWhenNeeded();

    Services _guests;
    GuestWifiSettings _wifiSettings;
    int _qrSidePx;
    bool _shownOnce = false;
    bool _started = false;
    bool _loadAsked = false;
    bool _wifiExpanded = false;
    bool _autofilling = false;
    std::optional<QString> _autofillError;
    std::optional<QString> _autofillReason;
    QString _shownJoinLink;
    QString _shownWifiPayload;

    ProgressRing* _spinner = nullptr;
    QLabel* _allHostNotice = nullptr;
    QLabel* _summary = nullptr;
    QLabel* _toggleLabel = nullptr;
    ToggleSwitch* _toggle = nullptr;
    QLabel* _disconnected = nullptr;
    QLabel* _error = nullptr;
    FailureDetails* _errorDetails = nullptr;
    QWidget* _joinRow = nullptr;
    QWidget* _joinQrSlot = nullptr;
    JoinInstructions* _instructions = nullptr;
    QPushButton* _wifiToggle = nullptr;
    QWidget* _wifiBody = nullptr;
    QLineEdit* _ssid = nullptr;
    QLineEdit* _password = nullptr;
    QPushButton* _autofill = nullptr;
    ProgressRing* _autofillSpinner = nullptr;
    QLabel* _autofillErrorLine = nullptr;
    FailureDetails* _autofillDetails = nullptr;
    QWidget* _wifiQrSlot = nullptr;
    QPushButton* _printCard = nullptr;
    QPushButton* _regenerate = nullptr;
};
