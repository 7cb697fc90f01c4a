#pragma once

#include "models/mix/now_playing.h"

#include <QPointer>
#include <QWidget>

class AlbumArtImages;
class MixStore;
class QHBoxLayout;

// What plays at the last reported downbeat: cards for the main lane's song
// ("Song"), the section lane's vocals ("Vocals") and the line lane's vocal
// line ("Vocal line"). It rebuilds only when those songs change, and shows
// nothing while no main song is under the playhead.
class NowPlayingBanner final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kKey = QStringLiteral("now-playing-banner");

    NowPlayingBanner(MixStore* mix, AlbumArtImages* art, QWidget* parent = nullptr);

    [[nodiscard]] const NowPlaying& shown() const { return _shown; }

private:
    void refresh();
    void rebuild();

    QPointer<MixStore> _mix;
    QPointer<AlbumArtImages> _art;
    NowPlaying _shown;
    QHBoxLayout* _row;
};
