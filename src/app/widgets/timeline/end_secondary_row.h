#pragma once

#include "widgets/tiles/kept_picture.h"
#include "widgets/timeline/upcoming_tile.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AlbumArtImages;

// One alternative main song in the end column's secondary cell, drawn faint
// while a switch is pending at or before its section; a tap anywhere on it
// switches to it when the host offers that (also while faint).
class EndSecondaryRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr double kDimmedOpacity = 0.2;

    EndSecondaryRow(int index, AlbumArtImages* art, QWidget* parent = nullptr);

    void setRow(const UpcomingTile& song, bool dimmed, std::function<void()> onTap);
    [[nodiscard]] bool dimmed() const { return _dimmed; }
    [[nodiscard]] const UpcomingTile& song() const { return _song; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<AlbumArtImages> _art;
    UpcomingTile _song;
    bool _dimmed = false;
    std::function<void()> _onTap;
    KeptPicture _picture{*this};
};
