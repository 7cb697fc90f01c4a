#pragma once

#include <QHash>
#include <QPointer>
#include <QScrollArea>

#include <functional>

class ChipScrollCue;
class LibraryFilterStore;
class QAction;
class QHBoxLayout;
class QMenu;
class QToolButton;
class QueryLibraryStore;

// The row of filter chips above a song list. Each chip edits one axis of the
// filter store: genre and key open a counts sheet, BPM and duration a range
// sheet, vocals, energy, mood, danceability and "More" a menu. Axes the row
// does not know show as chips that clear them. The row sends nothing itself.
// The axis chips scroll sideways, with a cue at an edge that has more beyond
// it; "More", the chips that clear and "Clear filters" stay at the end, in view.
class BrowseChipRow final : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int kHeight = 32;
    static constexpr int kSpacing = 8;

    using FacetWanted = std::function<void(const QString& field)>;

    BrowseChipRow(LibraryFilterStore* filters, QueryLibraryStore* store, FacetWanted onFacetWanted, QWidget* parent = nullptr);

    void setQueryStore(QueryLibraryStore* store);

    // "Label" for none, else "Label (n)".
    [[nodiscard]] static QString multiLabel(const QString& label, qsizetype count);

    // The part that holds "More", the chips that clear and "Clear filters".
    [[nodiscard]] QWidget* trailing() const { return _trailing; }

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct MenuOption {
        QString value;
        QString label;
    };

    QToolButton* addChip(const QString& id, const QString& label, QWidget* parent, QHBoxLayout* row);
    void placeTrailing();
    void updateCues();
    void scrollBy(int direction);
    QMenu* addMenu(QToolButton* chip, const QString& key, const QString& tooltip);
    void addBandChip(const QString& axis, const QString& label, const QString& tooltip, const QList<MenuOption>& options);
    void refresh();
    void refreshLegacy();
    void openCountsSheet(bool genre);
    void openRangeSheet(bool bpm);
    [[nodiscard]] QStringList nonEmptyValues(const QString& axis) const;

    QPointer<LibraryFilterStore> _filters;
    QPointer<QueryLibraryStore> _store;
    FacetWanted _onFacetWanted;
    QWidget* _content;
    QHBoxLayout* _row;
    QWidget* _trailing;
    QHBoxLayout* _trailingRow;
    ChipScrollCue* _backCue;
    ChipScrollCue* _onCue;
    QHash<QString, QToolButton*> _chips;
    QHash<QString, QAction*> _options;  // by key
    QList<QToolButton*> _legacy;
    QToolButton* _clear = nullptr;
};
