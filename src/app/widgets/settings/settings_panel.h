#pragma once

#include "widgets/settings/settings_services.h"

#include <QCoroFwd>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class ThisPcAddressSection;

// Every setting of the application in one column: the engine address with
// its commit rule, the address guests connect to, then the sections of the
// engine, the account, paired devices, tips, privacy, licences, support,
// "Save and send" and the host controls. Each section decides by itself
// whether it shows; the host-only ones follow the connection class.
class SettingsPanel final : public QWidget {
    Q_OBJECT

public:
    // Takes the committed engine address in its normalised form.
    using Save = std::function<void(const QString& address)>;

    static inline const QString kFieldKey = QStringLiteral("server-address-field");
    static inline const QString kUseThisComputerKey = QStringLiteral("server-address-use-this-computer");
    static inline const QString kErrorKey = QStringLiteral("server-address-error");
    static inline const QString kIpv6Refusal =
        QStringLiteral("That kind of address doesn't work here. Use one like 192.168.1.5:6789.");

    SettingsPanel(SettingsServices services, Save onSave, QWidget* parent = nullptr);
    ~SettingsPanel() override;

    [[nodiscard]] const QString& savedAddress() const { return _savedAddress; }
    [[nodiscard]] ThisPcAddressSection* thisPcAddress() const { return _thisPc; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> loadSettings();
    QCoro::Task<void> commitServerAddress();
    void commit();
    void useLocalhost();
    void setError(std::optional<QString> error);
    [[nodiscard]] int advertisedPort() const;
    void placeSections();
    void placeHostOnly(QWidget* section);
    void applyRole();

    SettingsServices _services;
    Save _onSave;
    QLineEdit* _field;
    QLabel* _error;
    ThisPcAddressSection* _thisPc = nullptr;
    // Sections that show nothing to a guest; they leave the column then, so
    // they leave no gaps either.
    QList<QWidget*> _hostOnly;
    std::optional<QString> _shownError;
    QString _savedAddress;
    std::optional<QString> _beingSaved;
};
