#pragma once

#include "widgets/song_detail/song_detail_services.h"

#include <QPushButton>
#include <QString>

// "Start here": rebuilds the mix from scratch seeded with one song, through
// the mix launcher's hook. Host only; disabled while the song is not ready.
class StartMixFromSongButton final : public QPushButton {
    Q_OBJECT

public:
    StartMixFromSongButton(SongDetailServices services, QString clipId, QString label, bool mixReady, QWidget* parent = nullptr);
};
