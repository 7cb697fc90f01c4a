#pragma once

#include <QColor>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

class AlbumArtImages;
class ClipItem;

// Paints the rows of a request panel: a song as a compact clip tile with
// 52 px art in the panel's accent and, below it when they apply, the note
// of a song still unnamed, the request's status badge and the played marker;
// a letter section as its header "A (12)" with an arrow that shows whether
// it is open. The song being dragged out of the panel is drawn faded.
class ClipTile final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kArtSide = 52;
    static constexpr int kNoteLineHeight = 18;
    static constexpr int kSectionHeaderHeight = 36;
    static constexpr int kRowPadding = 4;
    static constexpr double kCarriedOpacity = 0.35;

    static inline const QString kUnnamedNote = QStringLiteral("Waiting for the host to send this song's name.");
    static inline const QString kPlayed = QStringLiteral("Played");

    // `guest`: whether this device is a guest, who sees no tempo or key notes.
    ClipTile(QColor accent, AlbumArtImages* art, std::function<bool()> guest, QObject* parent = nullptr);

    void setCarried(std::optional<QString> clipId) { _carried = std::move(clipId); }

    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The lines under a song's tile, in order; each is one of the texts above or a badge line.
    struct Note {
        QString key;  // "request-unnamed-…", "request-badge-…" or "clip-played-…"
        QString text;
        bool warning = false;
    };
    [[nodiscard]] static QList<Note> notesOf(const ClipItem& clip, bool guest);

private:
    void paintHeader(QPainter& painter, const QRect& rect, const QModelIndex& index) const;
    void paintSong(QPainter& painter, const QRect& rect, const ClipItem& clip) const;

    QColor _accent;
    QPointer<AlbumArtImages> _art;
    std::function<bool()> _guest;
    std::optional<QString> _carried;
};
