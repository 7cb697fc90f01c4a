#pragma once

#include <QCoroFwd>
#include <QFrame>
#include <QPointer>

#include <functional>

class LibraryFilterStore;
class PlaylistDropTarget;
class PlaylistStore;
class QPushButton;
struct ClipDragData;

// One row of the library page's playlist rail: the playlist's name and
// song count (which opens it), its lens and its row actions. A song
// dropped on the row is added to the playlist.
class ExistingPlaylistRow final : public QFrame {
    Q_OBJECT

public:
    ExistingPlaylistRow(PlaylistStore* store, LibraryFilterStore* filters, QString name, std::function<void()> onOpen,
                        QWidget* parent = nullptr);

    [[nodiscard]] const QString& name() const { return _name; }
    [[nodiscard]] PlaylistDropTarget* dropTarget() const { return _drop; }
    void update();

private:
    QCoro::Task<void> dropOnRow(ClipDragData data);
    void setHighlighted(bool highlighted);

    QPointer<PlaylistStore> _store;
    QString _name;
    QPushButton* _label;
    PlaylistDropTarget* _drop;
};
