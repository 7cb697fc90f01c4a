/*
 * A play/pause button that mirrors the mix store and sends the matching transport gesture when
 * clicked. refresh() caches what is shown, and onPressed() acts on that cache, so a click does
 * what the visible icon says.
 */
#include "widgets/mix_page/transport_button.h"

#include "constants/palette.h"
#include "state/mix_store.h"
#include "widgets/theme/theme_icon.h"

#include <QColor>
#include <QIcon>

namespace {

constexpr int kButtonPx = 32;
constexpr int kIconPx = 22;

}  // namespace

TransportButton::TransportButton(MixStore& store, TransportGestures transport, QWidget* parent)
    : QToolButton(parent)
    , _store(&store)
    , _transport(transport)
{
    setAutoRaise(true);
    setFixedSize(kButtonPx, kButtonPx);
    setIconSize(QSize(kIconPx, kIconPx));
    connect(this, &QToolButton::clicked, this, &TransportButton::onPressed);
    connect(&store, &MixStore::playbackChanged, this, &TransportButton::refresh);
    connect(&store, &MixStore::contentChanged, this, &TransportButton::refresh);
    refresh();
}

void TransportButton::refresh()
{
    if (!_store)
        return;
    const bool playing = _store->isPlaying();
    // The length limit blocks starting only; a mix that is still playing at its end can be paused.
    const bool blocked = !playing && _store->mixLimit() && _store->mixLimit()->atEnd;
    // _shown is false until the first pass, so the initial look is applied even when both values
    // equal their defaults.
    if (_shown && playing == _shownPlaying && blocked == _blocked)
        return;
    _shown = true;
    _shownPlaying = playing;
    _blocked = blocked;
    const QColor color = QColor::fromRgba(blocked ? Palette::kSecondaryText : 0xFFFFFFFF);
    setIcon(themeIcon(playing ? ThemeIcon::pause : ThemeIcon::play, color));
    setObjectName(blocked ? kBlockedKey : kKey);
    setAccessibleName(playing ? QStringLiteral("Pause") : blocked ? kAtLimitSentence : QStringLiteral("Play"));
    setToolTip(blocked ? kAtLimitSentence : QString());
    // A blocked button is not disabled, only taken out of the tab order, so clicks still arrive
    // and onPressed() has to drop them.
    setFocusPolicy(blocked ? Qt::NoFocus : Qt::TabFocus);
}

void TransportButton::onPressed()
{
    if (_blocked)
        return;
    // Whether the frame went out is not looked at: this button only shows while connected.
    if (_shownPlaying)
        (void)_transport.pause();
    else
        (void)_transport.play();
}
