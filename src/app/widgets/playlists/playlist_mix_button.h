#pragma once

#include <QCoroFwd>
#include <QPushButton>
#include <QStringList>

#include <functional>
#include <optional>

// The "Mix" button of a playlist: starts or rebuilds the mix from the
// playlists it names. Disabled for a playlist known to have no songs and
// while its start runs. What a press starts is the mix launcher's, reached
// through `setStarter`; one start runs at a time, whichever playlist's "Mix"
// was pressed.
class PlaylistMixButton final : public QPushButton {
    Q_OBJECT

public:
    // Starts a mix from a selection over the page of `context`: its label in
    // messages, its song count and its playlists; ends when the start has.
    using Starter = std::function<QCoro::Task<void>(QWidget* context, QString label, std::optional<qint64> count,
                                                QStringList playlists)>;

    PlaylistMixButton(const QString& key, QStringList playlists, QString label, const QString& tooltip, QWidget* parent);

    void setCount(std::optional<qint64> count);
    [[nodiscard]] bool busy() const { return _busy; }
    static void setStarter(Starter starter);
    // What a press does, for a "Mix" painted on a row rather than a button of
    // its own; nothing while another start runs. `onEnd` runs when it ends.
    static void start(QWidget* context, const QString& label, std::optional<qint64> count, const QStringList& playlists,
                      std::function<void()> onEnd = {});
    // A start from some playlist's "Mix" is running.
    [[nodiscard]] static bool starting();

private:
    void refresh();

    QStringList _playlists;
    QString _label;
    QString _tooltip;
    std::optional<qint64> _count;
    bool _busy = false;
};
