#pragma once

#include <QWidget>

// A playlist's cover: a rounded square with the gradient of its name's two
// colours and a monogram in white.
class PlaylistCoverView final : public QWidget {
    Q_OBJECT

public:
    PlaylistCoverView(const QString& name, const QString& monogram, QSize size, QWidget* parent = nullptr);

    void setPlaylist(const QString& name, const QString& monogram);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _name;
    QString _monogram;
    Qt::Alignment _textAlignment;
};
