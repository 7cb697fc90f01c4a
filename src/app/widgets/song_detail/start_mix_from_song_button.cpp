/*
 * A push button that passes one song's id and label to a start action when clicked. Host state and
 * readiness are read once, in the constructor, and nothing here follows later changes, so a song
 * that becomes ready needs a new button. A song that isn't ready gets a disabled button whose
 * tooltip gives the reason.
 */
#include "widgets/song_detail/start_mix_from_song_button.h"

#include "constants/palette.h"
#include "widgets/theme/theme_roles.h"

StartMixFromSongButton::StartMixFromSongButton(SongDetailServices services, QString clipId, QString label, bool mixReady,
                                               QWidget* parent)
    : QPushButton(QStringLiteral("▶ Start here"), parent)
{
    setObjectName(QStringLiteral("start_mix_from_song"));
    ThemeRoles::makeTextButton(this, Palette::kAccent);
    setVisible(services.host() && services.startMix);
    setEnabled(mixReady);
    setToolTip(mixReady ? QStringLiteral("Rebuild the mix from scratch, starting with this song")
                        : QStringLiteral("Still getting ready. This song can't open a mix yet."));
    connect(this, &QPushButton::clicked, this,
            [start = services.startMix, clipId = std::move(clipId), label = std::move(label)] {
                if (start)
                    start(clipId, label);
            });
}
