#pragma once

#include <QCoroFwd>
#include <QPointer>
#include <QString>
#include <QWidget>

class PlaylistMixButton;
class PlaylistStore;
class QToolButton;

// The controls at the end of a playlist row: Mix, rename and delete (for
// playlists the host may edit) and the menu that makes it a mix source.
class PlaylistRowActions final : public QWidget {
    Q_OBJECT

public:
    PlaylistRowActions(PlaylistStore* store, QString name, QWidget* parent = nullptr);

    QCoro::Task<void> promptRename();
    QCoro::Task<void> confirmDelete();
    QCoro::Task<void> useAsSource(QString lane);

private:
    void update();

    QPointer<PlaylistStore> _store;
    QString _name;
    PlaylistMixButton* _mix;
    QToolButton* _rename;
    QToolButton* _delete;
};

// The success snack bar of a playlist management step, for 2 s.
void confirmPlaylistOp(QWidget* context, const QString& text);
