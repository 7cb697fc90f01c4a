#include "widgets/mix_banners/mix_status_banners.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "models/engine/connection_class.h"
#include "state/mix_store.h"
#include "widgets/mix_banners/mix_banner_places.h"
#include "widgets/mix_banners/status_banner_pill.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace {

constexpr QRgb kHintGrey = 0xFF9E9E9E;

QPushButton* linkButton(const QString& text, const QString& key, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(key);
    ThemeRoles::makeTextButton(button, Palette::kAccent);
    return button;
}

}  // namespace

MixStatusBanners::MixStatusBanners(Sources sources, QWidget* stack)
    : QObject(stack)
    , _sources(std::move(sources))
    , _stack(stack)
    , _restart(new WorkerRestart(_sources.restartWorker, this))
    , _hint(new StatusBannerPill(kHintKey, stack))
    , _hintAddress(new QLabel(_hint))
    , _engine(new StatusBannerPill(kEngineKey, stack))
    , _capability(new StatusBannerPill(kCapabilityKey, stack))
    , _worker(new StatusBannerPill(kWorkerKey, stack))
    , _restartButton(linkButton(QStringLiteral("Restart mixing"), kRestartKey, _worker))
    , _mixLimit(new StatusBannerPill(kMixLimitKey, stack))
    , _newMixLink(linkButton(QStringLiteral("Start a new mix"), kNewMixLinkKey, _mixLimit))
{
    _hintAddress->setTextFormat(Qt::PlainText);
    _hintAddress->setFont(TypeScale::monospaceFont());
    ThemeRoles::setTextColor(_hintAddress, Palette::kSecondaryText);
    _hint->row()->addWidget(_hintAddress);
    _worker->row()->addWidget(_restartButton);
    QFont underlined = _newMixLink->font();
    underlined.setUnderline(true);
    _newMixLink->setFont(underlined);
    _mixLimit->row()->addWidget(_newMixLink);

    connect(_restartButton, &QPushButton::clicked, _restart, &WorkerRestart::restart);
    connect(_newMixLink, &QPushButton::clicked, this, &MixStatusBanners::goStartANewMix);
    connect(_restart, &WorkerRestart::changed, this, &MixStatusBanners::refresh);
    if (_sources.mix) {
        for (const auto concern : {&MixStore::connectionChanged, &MixStore::healthChanged, &MixStore::contentChanged})
            connect(_sources.mix, concern, this, &MixStatusBanners::refresh);
    }
    if (_sources.startup)
        connect(_sources.startup, &ChangeNotifier::changed, this, &MixStatusBanners::refresh);
    if (_sources.capabilities)
        connect(_sources.capabilities, &ChangeNotifier::changed, this, &MixStatusBanners::refresh);
    stack->installEventFilter(this);
    refresh();
}

bool MixStatusBanners::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _stack && event->type() == QEvent::Resize)
        refresh();
    return false;
}

void MixStatusBanners::refresh()
{
    if (!_stack)
        return;
    MixStore* const mix = _sources.mix;
    const bool connected = mix && mix->isConnected();
    const int width = _stack->width();
    refreshHint(connected);
    _hint->placeAt(MixBannerPlaces::kHintTop, width);

    MixBannerPlaces::Inputs inputs;
    inputs.connected = connected;
    if (mix) {
        inputs.engineHealth = mix->engineHealth();
        inputs.audioOutputDegraded = mix->audioOutputDegraded();
    }
    if (_sources.capabilities)
        inputs.capabilities = _sources.capabilities->value();
    if (_sources.startup)
        inputs.workerHealth = _sources.startup->value().workerHealth;
    const MixBannerPlaces places = MixBannerPlaces::of(inputs);

    // Engine health: the first condition that holds.
    _engine->setVisible(connected && places.engineShown);
    if (_engine->isVisibleTo(_stack)) {
        if (inputs.engineHealth == QStringLiteral("restarting"))
            _engine->setContent(ThemeIcon::sync, Palette::kWarning, QStringLiteral("Audio engine restarting…"), 1);
        else if (inputs.engineHealth == QStringLiteral("degraded"))
            _engine->setContent(ThemeIcon::warning, Palette::kFailure, QStringLiteral("Audio engine unavailable"), 1);
        else
            _engine->setContent(ThemeIcon::volumeOff, Palette::kFailure, QStringLiteral("No audio output device"), 1);
        _engine->placeAt(MixBannerPlaces::kFirstTop, width);
    }

    _capability->setVisible(connected && places.capabilityShown);
    if (_capability->isVisibleTo(_stack)) {
        _capability->setContent(ThemeIcon::warning, Palette::kFailure, inputs.capabilities.degradedBannerText(), 2);
        _capability->placeAt(places.capabilityTop, width);
    }

    _worker->setVisible(connected && places.workerShown);
    if (_worker->isVisibleTo(_stack)) {
        const std::optional<QString>& note = _restart->note();
        _worker->setContent(ThemeIcon::warning, Palette::kFailure,
                            note ? ProductCopy::workerStoppedWithNote(*note) : QStringLiteral("Mixing stopped."), 2);
        _restartButton->setEnabled(!_restart->restarting());
        _worker->placeAt(places.workerTop, width);
    }

    const std::optional<MixLimitStatus> limit = mix ? mix->mixLimit() : std::nullopt;
    _mixLimit->setVisible(connected && limit && limit->nearLimit);
    if (_mixLimit->isVisibleTo(_stack)) {
        const bool host = mix->connectionClass() == ConnectionClass::host;
        QString text = QStringLiteral("This mix is almost at its length limit.");
        if (limit->atEnd)
            text = host ? QStringLiteral("This mix is at its length limit.")
                        : QStringLiteral("This mix is at its length limit. The host can start a new one.");
        _mixLimit->setContent(limit->atEnd ? ThemeIcon::stop : ThemeIcon::warning, Palette::kAccent, text, 3);
        _newMixLink->setVisible(host);
        _mixLimit->placeAt(places.mixLimitTop, width);
    }
}

void MixStatusBanners::refreshHint(bool connected)
{
    _hint->setVisible(!connected);
    if (connected)
        return;
    MixStore* const mix = _sources.mix;
    const QString status = mix ? mix->wsStatus() : MixStore::kStatusDisconnected;
    const QString address = mix ? mix->wsServerAddress() : QString();
    _hintAddress->setText(address);
    _hintAddress->setVisible(!address.isEmpty());
    _hint->setContent(std::nullopt, kHintGrey,
                      status == MixStore::kStatusReconnecting ? QStringLiteral("Reconnecting…")
                                                              : QStringLiteral("Connecting…"),
                      1);
}

void MixStatusBanners::goStartANewMix()
{
    if (_sources.requestNewMixAttention)
        _sources.requestNewMixAttention();
    if (_sources.onSelectTab)
        _sources.onSelectTab(QStringLiteral("Home"));
}
