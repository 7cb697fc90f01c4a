#include "widgets/playlists/playlist_mix_button.h"

namespace {

PlaylistMixButton::Starter& starter()
{
    static PlaylistMixButton::Starter hook;
    return hook;
}

}  // namespace

PlaylistMixButton::PlaylistMixButton(const QString& key, QStringList playlists, QString label, const QString& tooltip,
                                     QWidget* parent)
    : QPushButton(QStringLiteral("Mix"), parent)
    , _playlists(std::move(playlists))
    , _label(std::move(label))
    , _tooltip(tooltip)
{
    setObjectName(key);
    setFlat(true);
    setToolTip(tooltip);
    connect(this, &QPushButton::clicked, this, [this] { start(this, _label, _count, _playlists); });
}

void PlaylistMixButton::setCount(std::optional<qint64> count)
{
    _count = count;
    const bool empty = count && *count == 0;
    setEnabled(!empty);
    setToolTip(empty ? QStringLiteral("No songs on this playlist yet") : _tooltip);
}

void PlaylistMixButton::setStarter(Starter hook)
{
    starter() = std::move(hook);
}

void PlaylistMixButton::start(QWidget* context, const QString& label, std::optional<qint64> count, const QStringList& playlists)
{
    if (starter())
        starter()(context, label, count, playlists);
}
