/*
 * Shows the engine's mix quality tier as a slider over the tier list and keeps a copy in the
 * preferences. A tier arrives by a read, by the answer to a write or by the feed's broadcast, and
 * each path sets _tier and _position together. _loaded means the engine has confirmed a tier;
 * while it is false, the stored preference or the default stands in and a reconnect may read
 * again. Broadcasts and successful writes are saved to the preferences, reads are not. While the
 * user moves the slider, _position runs ahead of _tier.
 */
#include "widgets/settings/mix_quality_section.h"

#include "platform/preference_store.h"
#include "services/identity/prefs_migration.h"
#include "services/settings/engine_settings_requests.h"
#include "services/settings/mix_quality_feed.h"
#include "state/mix_status_store.h"
#include "utils/detached_task.h"
#include "utils/engine_failure.h"
#include "utils/engine_setting_values.h"
#include "widgets/mix/mix_quality_supply_notice.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/settings/settings_text.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace {

const QString kQualityWriteAction = QStringLiteral("update mix quality");
constexpr std::chrono::milliseconds kQualitySnackBar{3000};

// Key and tier are taken by value so that they live in the coroutine's own frame while it runs
// detached. The store is held by plain pointer and has to outlive the task.
QCoro::Task<> storeTier(PreferenceStore* preferences, QString key, QString tier)
{
    // The migration is finished before the write begins, so the new tier is what gets stored last.
    QCoro::Task<> migrating = migrateLegacyPrefKey(*preferences, key);
    co_await std::move(migrating);
    QCoro::Task<PreferenceWriteResult> writing = preferences->setString(key, tier);
    co_await std::move(writing);
}

}  // namespace

MixQualitySection::MixQualitySection(SettingsServices services, QWidget* parent)
    : HostSettingsSection(std::move(services), parent)
    , _tier(EngineSettingValues::kDefaultTier)
    , _position(EngineSettingValues::tierToPosition(EngineSettingValues::kDefaultTier))
{
    QVBoxLayout* rows = column();
    rows->addWidget(SettingsText::heading(QStringLiteral("Mix quality"), body()));
    rows->addWidget(SettingsText::caption(
        QStringLiteral("Higher settings let mixes draw on more of your library, but use more memory and processing power."),
        body()));
    _slider = new QSlider(Qt::Horizontal, body());
    _slider->setObjectName(kSliderKey);
    _slider->setAccessibleName(QStringLiteral("Mix quality"));
    // One position per tier: five tiers give positions 0 to 4.
    _slider->setRange(0, int(EngineSettingValues::tiers().size() - 1));
    _slider->setPageStep(1);
    _slider->setTickPosition(QSlider::TicksBelow);
    rows->addWidget(_slider);

    auto* stops = new QHBoxLayout();
    const QStringList& labels = EngineSettingValues::tierLabels();
    for (qsizetype index = 0; index < labels.size(); ++index) {
        QLabel* stop = SettingsText::caption(labels[index], body());
        stop->setWordWrap(false);
        stop->setObjectName(kStopKeyPrefix + QString::number(index));
        const Qt::Alignment alignment = index == 0                   ? Qt::AlignLeft
                                        : index == labels.size() - 1 ? Qt::AlignRight
                                                                     : Qt::AlignHCenter;
        stop->setAlignment(alignment | Qt::AlignVCenter);
        stop->setMinimumWidth(0);
        // Ignoring the text's own width lets the equal stretch give every label the same share of
        // the row, however long its wording.
        stop->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        stops->addWidget(stop, 1);
        _stops.append(stop);
    }
    rows->addLayout(stops);
    // The constructor parameter hides the accessor of the same name and has been moved from, hence
    // the explicit this.
    rows->addWidget(new MixQualitySupplyNotice(this->services().mixStatus, body()));

    connect(_slider, &QSlider::valueChanged, this, &MixQualitySection::onSliderValue);
    connect(_slider, &QSlider::sliderReleased, this, [this] {
        startDetached(onChangeEnd(_slider->value()), QStringLiteral("settings"), QStringLiteral("mix quality write"));
    });
    followReconnects([this] { return !_loaded && !_saving; }, [this] { return maybeFetch(); });
    render();
}

void MixQualitySection::onSliderValue(int value)
{
    _position = value;
    render();
    if (!_slider->isSliderDown())
        startDetached(onChangeEnd(value), QStringLiteral("settings"), QStringLiteral("mix quality write"));
}

QCoro::Task<> MixQualitySection::maybeFetch()
{
    if (_loaded || !services().isHost() || !services().engineSettings)
        co_return;
    QPointer<MixQualitySection> self(this);
    // Listening starts before the read is sent, so a broadcast during the wait is not missed.
    // maybeFetch() can run several times, and the flag prevents a second connection, which would
    // handle each broadcast twice.
    if (!_listening && services().mixQualityFeed) {
        connect(services().mixQualityFeed, &MixQualityFeed::mixQualityBroadcast, this, &MixQualitySection::onBroadcast);
        _listening = true;
    }
    EngineSettingsRequests* requests = services().engineSettings;
    const EngineResult<QString> answer = co_await requests->getMixQuality();
    if (!self || _loaded)
        co_return;
    // A successful answer that names no known tier is treated like a failed read.
    const bool valid = answer.ok() && EngineSettingValues::isTier(*answer);
    QString tier = EngineSettingValues::kDefaultTier;
    if (valid) {
        tier = *answer;
    } else {
        const std::optional<QString> persisted = co_await readPersistedTier();
        // Reading the preference is a second wait, so the section may be gone or a broadcast may
        // have set the tier by now.
        if (!self || _loaded)
            co_return;
        if (persisted)
            tier = *persisted;
    }
    // A tier from the preference or the default is shown but does not count as loaded.
    _loaded = valid;
    _tier = tier;
    _position = EngineSettingValues::tierToPosition(tier);
    render();
}

QCoro::Task<std::optional<QString>> MixQualitySection::readPersistedTier()
{
    PreferenceStore* preferences = services().preferences;
    if (!preferences)
        co_return std::nullopt;
    std::optional<QString> stored;
    // A preference that can't be read is no error for the user: an exception, a missing value and
    // an unknown tier all give an empty result, and the caller keeps the default.
    try {
        QCoro::Task<std::optional<QString>> reading = migratedGetString(*preferences, kPreferenceKey);
        stored = co_await std::move(reading);
    } catch (...) {
        co_return std::nullopt;
    }
    if (!stored || !EngineSettingValues::isTier(*stored))
        co_return std::nullopt;
    co_return stored;
}

void MixQualitySection::writePersistedTier(const QString& tier)
{
    if (services().preferences)
        startDetached(storeTier(services().preferences, kPreferenceKey, tier), QStringLiteral("settings"),
                      QStringLiteral("saving the mix quality"));
}

void MixQualitySection::onBroadcast(const QString& tier)
{
    if (!EngineSettingValues::isTier(tier))
        return;
    // Setting this makes a read still waiting in maybeFetch() drop its answer, so the broadcast
    // tier stays.
    _loaded = true;
    _tier = tier;
    _position = EngineSettingValues::tierToPosition(tier);
    render();
    writePersistedTier(tier);
}

QCoro::Task<> MixQualitySection::onChangeEnd(double position)
{
    const int index = EngineSettingValues::tierIndexAt(position);
    const QString tier = EngineSettingValues::tiers().at(index);
    // Letting go on the current tier's stop only settles the position on that stop; nothing is
    // sent or saved.
    if (tier == _tier) {
        _position = index;
        render();
        co_return;
    }
    if (!services().engineSettings)
        co_return;
    QPointer<MixQualitySection> self(this);
    QPointer<OverlayHost> messenger = OverlayHost::of(this);
    const bool connected = services().connected();
    EngineSettingsRequests* requests = services().engineSettings;
    _saving = true;
    render();
    QCoro::Task<EngineResult<QString>> writing = requests->setMixQuality(tier);
    const EngineResult<QString> answer = co_await std::move(writing);
    if (!self)
        co_return;
    if (!answer.ok()) {
        // _tier changes only after a successful answer, so the old position can be derived from
        // it: a refused move from stop 1 to stop 3 goes back to stop 1.
        _position = EngineSettingValues::tierToPosition(_tier);
        _saving = false;
        render();
        showFailure(messenger, answer.error(), kQualityWriteAction, connected, kQualitySnackBar, kFailedKey);
        co_return;
    }
    _loaded = true;
    _tier = *answer;
    _position = EngineSettingValues::tierToPosition(*answer);
    _saving = false;
    render();
    // The engine's answer is saved, not the tier that was asked for.
    writePersistedTier(*answer);
}

void MixQualitySection::render()
{
    {
        // Broadcasts and reads also end up here, and without the blocker their tier would go back
        // to the engine as a user's change.
        const QSignalBlocker quiet(_slider);
        if (!_slider->isSliderDown())
            _slider->setValue(EngineSettingValues::tierIndexAt(_position));
    }
    _slider->setEnabled(!_saving);
    _slider->setToolTip(EngineSettingValues::tierLabels().at(EngineSettingValues::tierIndexAt(_position)));
}
