#pragma once

#include <QFrame>
#include <QPointer>
#include <QRgb>

class AlbumArtImages;
class MixStore;

// One card of the now-playing strip: the song's art, a label in the lane's
// colour, its title and artist line. Names are read from the clip directory
// once, when the card is made.
class NowPlayingCard final : public QFrame {
    Q_OBJECT

public:
    static constexpr int kArtSide = 40;

    NowPlayingCard(const QString& label, const QString& clipId, QRgb color, const MixStore* mix,
                   AlbumArtImages* art, QWidget* parent = nullptr);

    [[nodiscard]] const QString& clipId() const { return _clipId; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _clipId;
    QRgb _color;
};
