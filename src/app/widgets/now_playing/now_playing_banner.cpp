/*
 * Turns the mix's segments and current downbeat into a NowPlaying value and builds a row of cards
 * from it. Both store signals lead to refresh(), which compares the new value with the stored one
 * and calls rebuild() on a difference.
 */
#include "widgets/now_playing/now_playing_banner.h"

#include "constants/palette.h"
#include "services/album_art/album_art_images.h"
#include "state/mix_store.h"
#include "widgets/now_playing/now_playing_card.h"

#include <QHBoxLayout>

NowPlayingBanner::NowPlayingBanner(MixStore* mix, AlbumArtImages* art, QWidget* parent)
    : QWidget(parent)
    , _mix(mix)
    , _art(art)
    , _row(new QHBoxLayout(this))
{
    setObjectName(kKey);
    _row->setContentsMargins(12, 8, 0, 8);
    _row->setSpacing(8);
    if (_mix) {
        connect(_mix, &MixStore::contentChanged, this, &NowPlayingBanner::refresh);
        connect(_mix, &MixStore::playbackChanged, this, &NowPlayingBanner::refresh);
        _shown = NowPlaying::from(_mix->segments(), _mix->currentDownbeat());
    }
    rebuild();
}

void NowPlayingBanner::refresh()
{
    const NowPlaying next = _mix ? NowPlaying::from(_mix->segments(), _mix->currentDownbeat()) : NowPlaying{};
    // Playback reports can come often with the same songs; returning here keeps the existing cards
    // alive.
    if (next == _shown)
        return;
    _shown = next;
    rebuild();
}

void NowPlayingBanner::rebuild()
{
    // Deleting a layout item leaves its widget alive, so the card is deleted first. takeAt(0)
    // returns null once the row is empty.
    while (QLayoutItem* item = _row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Without a main clip the whole banner hides, even if vocals or a line are set.
    setVisible(_shown.mainClipId.has_value());
    if (!_shown.mainClipId)
        return;
    struct Card {
        const char* label;
        std::optional<QString> clipId;
        QRgb color;
    };
    const Card cards[] = {
        {"Song", _shown.mainClipId, Palette::kAccent},
        {"Vocals", _shown.vocalsClipId, Palette::kSectionLane},
        {"Vocal line", _shown.lineClipId, Palette::kLineLane},
    };
    for (const Card& card : cards) {
        if (card.clipId)
            _row->addWidget(new NowPlayingCard(QString::fromUtf8(card.label), *card.clipId, card.color, _mix, _art, this), 1);
    }
}
