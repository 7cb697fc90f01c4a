/*
 * Lays out the settings column and keeps the rules for changing the engine address. Return, loss
 * of focus and "Use this computer" all lead to commitServerAddress, which parses the field, stores
 * the normalised address and only then reports it through _onSave. _savedAddress, _beingSaved and
 * _shownError let repeated commits be recognised and dropped. Connection changes take a separate
 * path, where applyRole shows or hides the host-only sections.
 */
#include "widgets/settings/settings_panel.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "platform/preference_store.h"
#include "platform/preference_write_error.h"
#include "services/discovery/host_address.h"
#include "services/discovery/host_address_result.h"
#include "services/discovery/local_lan_address.h"
#include "services/discovery/server_address_settings.h"
#include "services/identity/prefs_migration.h"
#include "state/mix_store.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "widgets/settings/account_settings_section.h"
#include "widgets/settings/content_filter_section.h"
#include "widgets/settings/master_gain_section.h"
#include "widgets/settings/mix_quality_section.h"
#include "widgets/settings/operator_settings_section.h"
#include "widgets/settings/oss_licenses_section.h"
#include "widgets/settings/paired_devices_section.h"
#include "widgets/settings/prefer_english_section.h"
#include "widgets/settings/privacy_policy_link_row.h"
#include "widgets/settings/processing_posture_section.h"
#include "widgets/settings/settings_text.h"
#include "widgets/settings/support_settings_section.h"
#include "widgets/settings/this_pc_address_section.h"
#include "widgets/settings/tips_section.h"
#include "widgets/shown_in_layout.h"
#include "widgets/support/support_section.h"

#include <QCoroTask>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

const QString kSettingsTag = QStringLiteral("settings");
constexpr int kSectionSpacing = 24;

}  // namespace

SettingsPanel::SettingsPanel(SettingsServices services, Save onSave, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _onSave(std::move(onSave))
    , _field(new QLineEdit(ServerAddressSettings::kDefaultAddress, this))
    , _error(SettingsText::colored(QString(), Palette::kErrorText, this))
    , _savedAddress(ServerAddressSettings::kDefaultAddress)
{
    setObjectName(QStringLiteral("settings-panel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSectionSpacing);

    auto* address = new QWidget(this);
    auto* addressColumn = new QVBoxLayout(address);
    addressColumn->setContentsMargins(0, 0, 0, 0);
    auto* labelRow = new QHBoxLayout();
    labelRow->addWidget(SettingsText::heading(QStringLiteral("Host address"), address), 1);
    auto* useThisComputer = new QPushButton(QStringLiteral("Use this computer"), address);
    useThisComputer->setObjectName(kUseThisComputerKey);
    useThisComputer->setFlat(true);
    labelRow->addWidget(useThisComputer);
    addressColumn->addLayout(labelRow);
    _field->setObjectName(kFieldKey);
    _field->setPlaceholderText(QStringLiteral("192.168.1.20:6789"));
    _field->setAccessibleName(QStringLiteral("Host address"));
    _field->installEventFilter(this);
    addressColumn->addWidget(_field);
    _error->setObjectName(kErrorKey);
    _error->setParent(address);
    addressColumn->addWidget(_error);
    column->addWidget(address);
    // Takes the still empty error label out of the layout, so it leaves no gap under the field.
    setError(std::nullopt);

    // Copied so that the lambda holds its own enumerator and does not depend on the panel.
    const NetworkInterfaces::Enumerate enumerate = _services.interfaces;
    _thisPc = new ThisPcAddressSection(
        advertisedPort(), [enumerate] { return LocalLanAddress::detectLocalLanAddresses(enumerate); },
        _services.clipboardOrSystem(), this);
    column->addWidget(_thisPc);
    // Appends to the column, so it has to run after the address blocks are in and before the
    // stretch that pushes everything up.
    placeSections();
    column->addStretch(1);

    connect(_field, &QLineEdit::returnPressed, this, &SettingsPanel::commit);
    connect(useThisComputer, &QPushButton::clicked, this, &SettingsPanel::useLocalhost);
    // Started last because loadSettings updates _thisPc, which has to exist by then.
    startDetached(loadSettings(), kSettingsTag, QStringLiteral("reading the saved engine address"));
}

SettingsPanel::~SettingsPanel()
{
    // The field loses its focus as it goes; that is no commit.
    _field->removeEventFilter(this);
}

// The order of the calls is the order on the page. A section whose service is absent is not
// created at all, while a host-only section is created for guests too and merely hidden, so it can
// appear when the role changes.
void SettingsPanel::placeSections()
{
    QLayout* column = layout();
    placeHostOnly(new ContentFilterSection(_services, this));
    placeHostOnly(new PreferEnglishSection(_services, this));
    placeHostOnly(new MixQualitySection(_services, this));
    placeHostOnly(new MasterGainSection(_services, this));
    if (_services.posture)
        placeHostOnly(new ProcessingPostureSection(_services, this));
    if (_services.account)
        column->addWidget(new AccountSettingsSection(_services, this));
    if (_services.pairedDevices)
        placeHostOnly(new PairedDevicesSection(_services, this));
    if (_services.tips)
        column->addWidget(new TipsSection(*_services.tips, this));
    column->addWidget(new PrivacyPolicyLinkRow(this));
    column->addWidget(new OssLicensesSection(this));
    column->addWidget(new SupportSettingsSection(this));
    if (_services.support)
        column->addWidget(new SupportSection(*_services.support, this, _services.setlist,
                                             {_services.clipboard, {}, _services.hostYourOwn}));
    placeHostOnly(new OperatorSettingsSection(_services, this));
    if (_services.mix)
        connect(_services.mix, &MixStore::connectionChanged, this, &SettingsPanel::applyRole);
    // Sets the first visibility; without it the host-only sections would stay as created until the
    // connection next changed.
    applyRole();
}

void SettingsPanel::placeHostOnly(QWidget* section)
{
    layout()->addWidget(section);
    _hostOnly.append(section);
}

void SettingsPanel::applyRole()
{
    const bool host = _services.isHost();
    for (QWidget* section : std::as_const(_hostOnly))
        setShownInLayout(section, host);
}

bool SettingsPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Only reacts to the event and then passes it on, so the field still handles its own loss of
    // focus.
    if (watched == _field && event->type() == QEvent::FocusOut)
        commit();
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<void> SettingsPanel::loadSettings()
{
    QPointer<SettingsPanel> self(this);
    PreferenceStore* preferences = _services.preferences;
    // With no store, or nothing stored, the default address from the constructor stays in place.
    if (!preferences)
        co_return;
    QCoro::Task<std::optional<QString>> reading = migratedGetString(*preferences, ServerAddressSettings::kKey);
    const std::optional<QString> saved = co_await reading;
    if (!self || !saved)
        co_return;
    _field->setText(*saved);
    _savedAddress = *saved;
    // Has to follow setText, because advertisedPort parses the field's text.
    _thisPc->setPort(advertisedPort());
}

void SettingsPanel::commit()
{
    startDetached(commitServerAddress(), kSettingsTag, QStringLiteral("saving the engine address"));
}

void SettingsPanel::useLocalhost()
{
    // The commit reads the field, so the text must be replaced first.
    _field->setText(ServerAddressSettings::kDefaultAddress);
    setError(std::nullopt);
    commit();
}

// Parses, skips what needs no write, saves, then publishes. Several of these can be under way at
// once, since each commit starts its own coroutine, and the panel may be destroyed while one
// waits.
QCoro::Task<void> SettingsPanel::commitServerAddress()
{
    QPointer<SettingsPanel> self(this);
    const HostAddressResult parsed = parseHostAddress(_field->text());
    std::optional<QString> error = parsed.error();
    // The address is read only when parsing gave no error.
    if (!error && parsed.address()->isIpv6)
        error = kIpv6Refusal;
    // A refused text stays in the field, selected so that typing replaces it. Nothing is written
    // and _savedAddress keeps its value.
    if (error) {
        setError(error);
        _field->selectAll();
        _thisPc->setPort(advertisedPort());
        co_return;
    }
    const QString normalized = parsed.address()->normalized();
    // Pressing Return and then leaving the field commits the same text twice; the second call
    // finds its address already being saved and stops here.
    if (_beingSaved == normalized)
        co_return;
    // Already stored, so there is no write and no _onSave. An old error is cleared, and a text
    // that differs only in form is replaced by the normalised one.
    if (normalized == _savedAddress) {
        if (_shownError || _field->text() != normalized) {
            setError(std::nullopt);
            _field->setText(normalized);
        }
        co_return;
    }

    _beingSaved = normalized;
    // Failures are kept until after the await, so that both outcomes first pass the check that the
    // panel still exists and then release _beingSaved.
    std::exception_ptr writeFailure;
    std::exception_ptr otherFailure;
    try {
        // A missing store is turned into a write failure, so the user gets the same message as for
        // a failed save.
        if (!_services.preferences)
            throw PreferenceWriteError(ServerAddressSettings::kKey, QStringLiteral("no preference store"));
        QCoro::Task<void> saving = ServerAddressSettings::saveServerAddress(*_services.preferences, normalized);
        co_await saving;
    } catch (const PreferenceWriteError&) {
        writeFailure = std::current_exception();
    } catch (...) {
        otherFailure = std::current_exception();
    }
    if (!self)
        co_return;
    // Clears only its own mark. If A is being saved and a commit of B starts, _beingSaved holds B,
    // and A finishing must not erase it.
    if (_beingSaved == normalized)
        _beingSaved.reset();
    // Anything but a write error goes on to the detached task's handling and shows no message in
    // the panel.
    if (otherFailure)
        std::rethrow_exception(otherFailure);
    if (writeFailure) {
        // The address was not kept, so nothing switches; the user may try again.
        AppLog::e(kSettingsTag, QStringLiteral("saving the engine address failed"), exceptionText(writeFailure));
        setError(ProductCopy::failureUnexplained(QStringLiteral("save the address")));
        co_return;
    }
    setError(std::nullopt);
    _savedAddress = normalized;
    _field->setText(normalized);
    _thisPc->setPort(advertisedPort());
    // Called last, when the panel's state already matches the new address; nothing here touches
    // the panel afterwards, whatever the callback does.
    if (_onSave)
        _onSave(normalized);
}

void SettingsPanel::setError(std::optional<QString> error)
{
    _shownError = std::move(error);
    _error->setText(_shownError.value_or(QString()));
    setShownInLayout(_error, _shownError.has_value());
}

int SettingsPanel::advertisedPort() const
{
    const HostAddressResult parsed = parseHostAddress(_field->text());
    return parsed.ok() ? parsed.address()->port : HostAddress::kDefaultPort;
}
