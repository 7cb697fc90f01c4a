/*
 * Draws a horizontally scrolling row of playlist tiles and keeps it in step with the playlist
 * store. The section turns the store's state into one of three displays, hidden, loading or
 * filled, and passes the data to the shelf through setShelf. The shelf throws away its tiles and
 * builds them anew on each such call, while a resize just respaces them. A tap runs back through
 * the section's callback, which records the playlist in the store and then asks for the library.
 */
#include "widgets/playlists/home_playlist_shelf.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "state/library/playlist_store.h"
#include "widgets/playlists/playlist_cover.h"
#include "widgets/playlists/playlist_cover_view.h"
#include "widgets/playlists/playlist_mix_button.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kMinGap = 12;
constexpr int kMaxGap = 28;
// Taken off the available width before the gap is worked out, so a spread row stays slightly
// narrower than the shelf.
constexpr int kEdgeAllowance = 4;
const QString kDot = QStringLiteral(" · ");

// The tappable part of a tile: cover, name and count.
class ShelfOpenBlock final : public QWidget {
public:
    ShelfOpenBlock(std::function<void()> onTap, QWidget* parent)
        : QWidget(parent)
        , _onTap(std::move(onTap))
    {
        if (_onTap)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A tap counts on release and inside the block, so a press that is dragged off it does
        // nothing.
        if (_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            _onTap();
    }

private:
    std::function<void()> _onTap;
};

}  // namespace

HomePlaylistShelf::HomePlaylistShelf(QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _loadingLine = new QLabel(QStringLiteral("Loading your playlists…"), this);
    _loadingLine->setObjectName(QStringLiteral("home-playlist-shelf-loading"));
    column->addWidget(_loadingLine);
    _shelf = new QWidget(this);
    _shelf->setObjectName(QStringLiteral("home-playlist-shelf"));
    auto* shelfColumn = new QVBoxLayout(_shelf);
    shelfColumn->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("Your playlists"), _shelf);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    shelfColumn->addWidget(title);
    _scroll = new QScrollArea(_shelf);
    _scroll->setFrameShape(QFrame::NoFrame);
    // Room for the horizontal scroll bar is added to the list height, so that the bar doesn't cut
    // into the tiles when it appears.
    _scroll->setFixedHeight(kListHeight + _scroll->horizontalScrollBar()->sizeHint().height());
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The tile row keeps its own width instead of being squeezed to the viewport, which is what
    // makes it scroll. Its size must therefore be adjusted by hand after each change of tiles or
    // spacing.
    _scroll->setWidgetResizable(false);
    _tiles = new QWidget(_scroll);
    _tileRow = new QHBoxLayout(_tiles);
    _tileRow->setContentsMargins(0, 0, 0, 0);
    _scroll->setWidget(_tiles);
    shelfColumn->addWidget(_scroll);
    column->addWidget(_shelf);
    setShelf({}, {}, false, {});
}

// Shares the width left over between the tiles. Five tiles take 520 px: a width of 600 leaves 76
// after the allowance, so each of the 4 gaps is 19. A width of 800 would give 69 and is capped at
// 28; 500 gives a negative spread and falls back to 12, and the row scrolls. Fewer than two tiles
// return early, which also avoids dividing by zero.
int HomePlaylistShelf::gapFor(int availableWidth, int tiles)
{
    if (tiles < 2)
        return kMinGap;
    const int spread = (availableWidth - kEdgeAllowance - kTileWidth * tiles) / (tiles - 1);
    return spread > kMinGap ? std::min(spread, kMaxGap) : kMinGap;
}

void HomePlaylistShelf::setShelf(QList<Entry> entries, OpenPlaylist onOpen, bool loading, QSet<QString> demoNames, QString demoSuffix)
{
    _entries = std::move(entries);
    _onOpen = std::move(onOpen);
    _loading = loading;
    _demoNames = std::move(demoNames);
    _demoSuffix = std::move(demoSuffix);
    _loadingLine->setVisible(_loading);
    // Loading wins over entries: the title and tiles stay hidden until loading ends, and also when
    // there is nothing to list.
    _shelf->setVisible(!_loading && !_entries.isEmpty());
    rebuildTiles();
}

void HomePlaylistShelf::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _tileRow->setSpacing(gapFor(width(), int(_entries.size())));
    _tiles->adjustSize();
}

void HomePlaylistShelf::rebuildTiles()
{
    // Taking an item out of a layout deletes neither the item nor its widget, so both are deleted
    // here, the widget first while the item can still name it.
    while (QLayoutItem* item = _tileRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (_loading)
        return;
    for (const Entry& entry : _entries) {
        const QString label = _demoNames.contains(entry.name) && !_demoSuffix.isEmpty() ? entry.name + kDot + _demoSuffix : entry.name;
        auto* tile = new QWidget(_tiles);
        tile->setObjectName(QStringLiteral("home-playlist-shelf-") + entry.name);
        tile->setFixedWidth(kTileWidth);
        auto* tileColumn = new QVBoxLayout(tile);
        tileColumn->setContentsMargins(0, 0, 0, 0);
        tileColumn->setSpacing(2);
        std::function<void()> tap;
        // Without a callback the tap stays empty, and the block then shows no hand cursor and
        // ignores clicks. The name is captured by value, since the entries can be replaced.
        if (_onOpen)
            tap = [open = _onOpen, name = entry.name] { open(name); };
        auto* block = new ShelfOpenBlock(tap, tile);
        block->setObjectName(QStringLiteral("home-playlist-shelf-open-") + entry.name);
        auto* blockColumn = new QVBoxLayout(block);
        blockColumn->setContentsMargins(0, 0, 0, 0);
        blockColumn->setSpacing(2);
        blockColumn->addWidget(new PlaylistCoverView(entry.name, PlaylistCover::initial(entry.name), QSize(kTileWidth, kCoverHeight), block));
        auto* name = new QLabel(block);
        name->setTextFormat(Qt::PlainText);
        // The name is cut to the tile's width; the tooltip keeps the whole label.
        name->setText(QFontMetrics(name->font()).elidedText(label, Qt::ElideRight, kTileWidth));
        name->setToolTip(label);
        blockColumn->addWidget(name);
        // An unknown count leaves the line out, whereas a known zero reads "0 songs".
        if (entry.count) {
            auto* count = new QLabel(QStringLiteral("%1 song%2").arg(*entry.count).arg(*entry.count == 1 ? QString() : QStringLiteral("s")), block);
            count->setObjectName(QStringLiteral("home-playlist-shelf-count-") + entry.name);
            count->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(Palette::kSecondaryText).name()));
            blockColumn->addWidget(count);
        }
        tileColumn->addWidget(block);
        auto* mix = new PlaylistMixButton(QStringLiteral("home-playlist-shelf-mix-") + entry.name, {entry.name}, label,
                                          ProductCopy::openPlaylistMixTooltip(entry.name), tile);
        mix->setCount(entry.count);
        tileColumn->addWidget(mix, 0, Qt::AlignLeft);
        tileColumn->addStretch(1);
        _tileRow->addWidget(tile);
        // A tile made while the shelf is on screen is hidden until the event
        // loop shows it, and the row's size below would leave it out.
        tile->show();
    }
    _tileRow->setSpacing(gapFor(width(), int(_entries.size())));
    _tiles->setFixedHeight(kListHeight);
    _tiles->adjustSize();
}

HomePlaylistShelfSection::HomePlaylistShelfSection(PlaylistStore* store, ShowLibrary showLibrary, QWidget* parent)
    : QWidget(parent)
    , _store(store)
    , _showLibrary(std::move(showLibrary))
    , _shelf(new HomePlaylistShelf(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_shelf);
    if (_store)
        connect(_store, &PlaylistStore::changed, this, &HomePlaylistShelfSection::refresh);
    refresh();
}

void HomePlaylistShelfSection::refresh()
{
    // Hides the section when there is no store, when it failed before its first load, or when it
    // loaded no playlists. An error after a successful load doesn't hide the tiles already known.
    if (!_store || (_store->error() && !_store->loaded()) || (_store->loaded() && _store->playlists().isEmpty())) {
        setVisible(false);
        return;
    }
    setVisible(true);
    if (!_store->loaded()) {
        _shelf->setShelf({}, {}, true, {});
        return;
    }
    QList<HomePlaylistShelf::Entry> entries;
    for (const QString& name : _store->playlists()) {
        const auto count = _store->clipCounts().constFind(name);
        // A playlist missing from the counts is passed on as unknown, not as zero.
        entries.append({count != _store->clipCounts().cend() ? std::optional<qint64>(*count) : std::nullopt, name});
    }
    const QStringList demo = _store->demoPlaylists();
    QString suffix;
    if (!demo.isEmpty()) {
        // The suffix is cut from the first demo playlist's display name and used for all of them.
        // A name "Calm" shown as "Calm · Sample" yields "Sample"; a display name in another form
        // yields no suffix, and the plain names are shown.
        const QString shown = _store->displayName(demo.first());
        if (shown.startsWith(demo.first() + kDot))
            suffix = shown.mid(demo.first().size() + kDot.size());
    }
    QPointer<PlaylistStore> store = _store;
    _shelf->setShelf(entries,
                     [store, show = _showLibrary](const QString& name) {
                         // The playlist is recorded before the library is shown, so that it is
                         // already waiting when the tab switches. The store is guarded because a
                         // tile's callback can outlive it.
                         if (store)
                             store->pendingOpenPlaylist = name;
                         if (show)
                             show();
                     },
                     false, QSet<QString>(demo.cbegin(), demo.cend()), suffix);
}
