#pragma once

#include "widgets/library/browse_counts_spec.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

class LibraryFilterStore;
class QueryLibraryStore;
class QVBoxLayout;

// The body of the genre or key sheet: one check box per value the engine
// counted, with its count. Ticks change only the sheet's own selection;
// `apply` writes it to the filter store. Counts that arrive while it is open
// show at once.
class BrowseCountsSheet final : public QWidget {
    Q_OBJECT

public:
    static constexpr double kMaxHeightShare = 0.7;

    BrowseCountsSheet(const BrowseCountsSpec& spec, LibraryFilterStore* filters, QueryLibraryStore* store, QWidget* parent = nullptr);

    [[nodiscard]] const QSet<QString>& selection() const { return _selection; }
    void clearSelection();
    void apply();

private:
    struct Option {
        QString value;
        qint64 count = 0;
    };

    [[nodiscard]] QList<Option> options() const;
    [[nodiscard]] QString key(const QString& suffix) const;
    void rebuild();

    BrowseCountsSpec _spec;
    QPointer<LibraryFilterStore> _filters;
    QPointer<QueryLibraryStore> _store;
    QSet<QString> _selection;
    QVBoxLayout* _column;
};
