#pragma once

#include <QPushButton>
#include <QStringList>

#include <functional>
#include <optional>

// The "Mix" button of a playlist: starts or rebuilds the mix from the
// playlists it names. Disabled for a playlist known to have no songs. What
// a press starts is the mix launcher's, reached through `setStarter`.
class PlaylistMixButton final : public QPushButton {
    Q_OBJECT

public:
    // Starts a mix from a selection over the page of `context`: its label in
    // messages, its song count and its playlists.
    using Starter = std::function<void(QWidget* context, const QString& label, std::optional<qint64> count,
                                       const QStringList& playlists)>;

    PlaylistMixButton(const QString& key, QStringList playlists, QString label, const QString& tooltip, QWidget* parent);

    void setCount(std::optional<qint64> count);
    static void setStarter(Starter starter);
    // What a press does, for a "Mix" painted on a row rather than a button of its own.
    static void start(QWidget* context, const QString& label, std::optional<qint64> count, const QStringList& playlists);

private:
    QStringList _playlists;
    QString _label;
    QString _tooltip;
    std::optional<qint64> _count;
};
