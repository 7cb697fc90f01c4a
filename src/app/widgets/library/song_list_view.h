#pragma once

#include <QListView>

class SongListModel;

// A list of songs: uniform row heights and a delegate that paints each row,
// so a list of 50,000 songs lays out and scrolls like one of fifty.
class SongListView final : public QListView {
    Q_OBJECT

public:
    explicit SongListView(QWidget* parent = nullptr);
};
