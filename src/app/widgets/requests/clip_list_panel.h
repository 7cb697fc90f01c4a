#pragma once

#include "models/clip/clip_item.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

class AlbumArtImages;
class Clock;
class ClipDragSource;
class ClipListDropTarget;
class ClipListModel;
class ClipTile;
class ElidedLabel;
class QListView;
class QStackedWidget;
class QVBoxLayout;
class TutorialAnchor;
class TutorialController;

// One list of songs of the request page under its title and song count:
// the songs as painted rows (letter sections from 100 songs on), or the
// panel's empty state when there are none. Songs can be tapped, dragged out
// and, when the panel has a drop rule, dropped onto it; while a song it
// takes hovers over it the panel shows its accent.
class ClipListPanel final : public QFrame {
    Q_OBJECT

public:
    static inline const QString kTitleName = QStringLiteral("clip-list-panel-title");
    static inline const QString kListName = QStringLiteral("clip-list-panel-list");
    static inline const QString kNoSongsName = QStringLiteral("clip-list-panel-no-songs");
    static inline const QString kNoSongs = QStringLiteral("No songs");

    using ClipAction = std::function<void(const QString& clipId)>;
    using ClipTest = std::function<bool(const QString& clipId)>;

    struct Inputs {
        QString title;
        QColor accent;
        QString dropKey;  // also the panel's objectName
        AlbumArtImages* art = nullptr;
        Clock* clock = nullptr;                      // none: the system clock
        std::function<bool()> guest;                 // whether this device is a guest
        TutorialController* tips = nullptr;
        std::optional<QString> firstTileTip;         // the tip that points at the first row
    };

    explicit ClipListPanel(Inputs inputs, QWidget* parent = nullptr);

    void setClips(QList<ClipItem> clips);
    [[nodiscard]] const QList<ClipItem>& clips() const;
    // None makes the songs untappable.
    void setOnTap(ClipAction onTap) { _onTap = std::move(onTap); }
    [[nodiscard]] bool tappable() const { return bool(_onTap); }
    void setDraggable(bool draggable);
    [[nodiscard]] bool draggable() const { return _draggable; }
    // No test: the panel takes no drops.
    void setDropRule(ClipTest canAccept, ClipAction onAccept);
    // Shown instead of the list while there are no songs; null shows "No songs".
    // The panel owns the view.
    void setEmptyState(QWidget* view);
    [[nodiscard]] bool hovering() const { return _hovering; }

    [[nodiscard]] QListView* list() const { return _list; }
    [[nodiscard]] ClipListModel* model() const { return _model; }
    [[nodiscard]] ClipDragSource* dragSource() const { return _drag; }
    [[nodiscard]] ClipListDropTarget* dropTarget() const { return _drop; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onRowTapped(int row);
    void showBody();
    void setHovering(bool hovering);

    Inputs _inputs;
    ElidedLabel* _title;
    QStackedWidget* _body;
    QWidget* _emptyHolder;
    QVBoxLayout* _emptyLayout;
    QWidget* _noSongs;
    QPointer<QWidget> _emptyState;
    QListView* _list;
    ClipListModel* _model;
    ClipTile* _tile;
    ClipDragSource* _drag;
    ClipListDropTarget* _drop;
    TutorialAnchor* _anchor = nullptr;
    ClipAction _onTap;
    bool _draggable = true;
    bool _hovering = false;
};
