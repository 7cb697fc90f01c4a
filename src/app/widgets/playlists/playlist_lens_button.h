#pragma once

#include <QCoroFwd>
#include <QPointer>
#include <QToolButton>

class LibraryFilterStore;
class PlaylistStore;

// Narrows the library's song list to one playlist's songs, or clears that
// when the list is already narrowed to it.
class PlaylistLensButton final : public QToolButton {
    Q_OBJECT

public:
    PlaylistLensButton(PlaylistStore* store, LibraryFilterStore* filters, QString name, QWidget* parent = nullptr);

    [[nodiscard]] bool isOn() const;
    [[nodiscard]] bool loading() const { return _loading; }
    QCoro::Task<void> toggle();

private:
    void update();

    QPointer<PlaylistStore> _store;
    QPointer<LibraryFilterStore> _filters;
    QString _name;
    bool _loading = false;
};
