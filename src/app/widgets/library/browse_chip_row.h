#pragma once

#include <QHash>
#include <QPointer>
#include <QScrollArea>

#include <functional>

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

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    struct MenuOption {
        QString value;
        QString label;
    };

    QToolButton* addChip(const QString& id, const QString& label);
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
    QHash<QString, QToolButton*> _chips;
    QHash<QString, QAction*> _options;  // by key
    QList<QToolButton*> _legacy;
    QToolButton* _clear = nullptr;
};
