#pragma once

#include "widgets/library/browse_range_spec.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

class LibraryFilterStore;
class QLabel;
class QLineEdit;
class QueryLibraryStore;
class QToolButton;

// The body of the BPM or duration sheet: the engine's histogram, preset
// ranges to tick and a typed custom range. Ticks change only the sheet's
// own selection; `apply` and "Use range" write to the filter store.
class BrowseRangeSheet final : public QWidget {
    Q_OBJECT

public:
    static constexpr double kMaxHeightShare = 0.85;
    static constexpr int kHistogramHeight = 32;
    static constexpr int kFieldWidth = 92;

    BrowseRangeSheet(const BrowseRangeSpec& spec, LibraryFilterStore* filters, QueryLibraryStore* store, QWidget* parent = nullptr);

    [[nodiscard]] const QSet<QString>& selection() const { return _selection; }
    void clearSelection();
    void apply();
    // "Use range": writes the typed range, or shows why it is refused.
    void applyCustom();

signals:
    // The store was written; the sheet's dialog closes.
    void applied();

private:
    [[nodiscard]] QString key(const QString& suffix) const;
    void showSelection();

    BrowseRangeSpec _spec;
    QPointer<LibraryFilterStore> _filters;
    QSet<QString> _selection;
    QList<QToolButton*> _presets;
    QLineEdit* _min;
    QLineEdit* _max;
    QLabel* _error;
};
