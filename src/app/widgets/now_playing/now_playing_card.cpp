/*
 * Builds a tinted card that places a small art widget beside a column of one-line labels. The
 * constructor reads the names and lays out the labels once, while the art widget asks for its
 * picture again on each paint and repaints when the art source reports its clip. The frame itself
 * draws just the rounded background, and its child widgets paint over it.
 */
#include "widgets/now_playing/now_playing_card.h"

#include "constants/palette.h"
#include "services/album_art/album_art_images.h"
#include "widgets/theme/theme_colors.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"
#include "widgets/tiles/art_pixmaps.h"
#include "widgets/tiles/painted_icons.h"
#include "widgets/timeline/clip_directory_lookup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr qreal kCornerRadius = 6;

// The card's art: the loaded picture, an empty place while it loads or after
// it failed, or a grey note when there is no address.
class CardArt final : public QWidget {
public:
    // The art source may be null, in which case no signal is connected. It is held in a QPointer
    // because it can be destroyed before this widget.
    CardArt(QString clipId, AlbumArtImages* art, QWidget* parent)
        : QWidget(parent)
        , _clipId(std::move(clipId))
        , _art(art)
    {
        setFixedSize(NowPlayingCard::kArtSide, NowPlayingCard::kArtSide);
        if (art)
            connect(art, &AlbumArtImages::artChanged, this, [this](const QString& id) {
                // The signal carries the id of the clip whose art changed, so other cards'
                // pictures cause no repaint here.
                if (id == _clipId)
                    update();
            });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ClipArt art = artOf(_art, _clipId);
        if (art.state == ClipArt::State::None) {
            // The 20 px note sits in the middle of the 40 px square, with 10 px left on each side.
            // A change of kArtSide needs this rectangle changed too.
            PaintedIcons::musicNote(painter, QRectF(10, 10, 20, 20), QColor::fromRgba(Palette::kSecondaryText));
            return;
        }
        if (art.state == ClipArt::State::Ready)
            painter.drawPixmap(0, 0, ArtPixmaps::square(art.image, width(), false, devicePixelRatioF()));
    }

private:
    QString _clipId;
    QPointer<AlbumArtImages> _art;
};

// The Ignored width policy keeps a long title from widening the card through its size hint; text
// that doesn't fit is cut off, without an ellipsis.
QLabel* oneLine(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Song titles are outside text, so markup in them has to show as plain characters.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setMinimumWidth(0);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

}  // namespace

NowPlayingCard::NowPlayingCard(const QString& label, const QString& clipId, QRgb color, const MixStore* mix,
                               AlbumArtImages* art, QWidget* parent)
    : QFrame(parent)
    , _clipId(clipId)
    , _color(color)
{
    setObjectName(QStringLiteral("now-playing-card"));
    // The display is a reference obtained through this local lookup, so it is used inside the
    // constructor and not kept.
    ClipDirectoryLookup lookup(mix);
    const ClipDisplay& display = lookup.display(clipId);
    setAccessibleName(label + QStringLiteral(": ") + display.title);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 8, 6);
    row->setSpacing(8);
    row->addWidget(new CardArt(clipId, art, this), 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    QLabel* heading = oneLine(label, this);
    QFont headingFont = TypeScale::appFont(TypeScale::kSmallPx);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    ThemeRoles::setTextColor(heading, color);
    column->addWidget(heading);
    QLabel* title = oneLine(display.title, this);
    title->setObjectName(QStringLiteral("now-playing-title"));
    title->setFont(TypeScale::appFont(TypeScale::kCaptionPx));
    ThemeRoles::setTextColor(title, ThemeColors::kPrimaryText);
    column->addWidget(title);
    // An empty artist line gets no label, which saves its height and the column spacing.
    if (!display.artistLine.isEmpty()) {
        QLabel* artists = oneLine(display.artistLine, this);
        artists->setFont(TypeScale::appFont(TypeScale::kSmallPx));
        ThemeRoles::setTextColor(artists, Palette::kSecondaryText);
        column->addWidget(artists);
    }
    row->addLayout(column, 1);
}

void NowPlayingCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 1 px pen is centred on its path, so the half-pixel inset keeps the border inside the
    // widget. At a width of 200 the path runs from 0.5 to 199.5 and the stroke covers 0 to 200.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = QColor::fromRgba(_color);
    fill.setAlphaF(0.18);
    QColor border = QColor::fromRgba(_color);
    border.setAlphaF(0.5);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, kCornerRadius, kCornerRadius);
}
