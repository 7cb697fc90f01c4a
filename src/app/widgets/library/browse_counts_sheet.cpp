/*
 * Shows the counted values of one facet as check boxes and keeps the ticks apart from the filter
 * store until they are applied. The constructor seeds the selection from the values already chosen
 * and fills the column, and each change signal from the query store then rebuilds that column from
 * scratch. Because the rows are thrown away each time, `_selection` is the lasting record: boxes
 * write to it when toggled and take their state from it when rebuilt. Applying replaces the axis's
 * values with that set, listed in display order.
 */
#include "widgets/library/browse_counts_sheet.h"

#include "state/library/library_filter_store.h"
#include "state/library/query_library_store.h"
#include "utils/detached_task.h"
#include "widgets/library/browse_facet.h"
#include "widgets/library/plain_label.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <QCoroTask>

namespace {

void clearLayout(QLayout* layout)
{
    // `takeAt` hands over ownership of the item, so it is deleted here. The widget goes through
    // `deleteLater` instead, so a rebuild reached from a signal of one of these widgets does not
    // destroy it in mid-call.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
}

}  // namespace

BrowseCountsSheet::BrowseCountsSheet(const BrowseCountsSpec& spec, LibraryFilterStore* filters, QueryLibraryStore* store, QWidget* parent)
    : QWidget(parent)
    , _spec(spec)
    , _filters(filters)
    , _store(store)
    , _column(new QVBoxLayout(this))
{
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(4);
    // This must come before the first rebuild, which ticks boxes from `_selection`. It is read
    // only once, so later changes in the filter store do not alter an open sheet.
    _selection = BrowseFacet::chosenValues(_filters, _spec.axis);
    if (_store)
        connect(_store, &QueryLibraryStore::changed, this, &BrowseCountsSheet::rebuild);
    rebuild();
}

QString BrowseCountsSheet::key(const QString& suffix) const
{
    return QStringLiteral("library_filter_") + _spec.axis + suffix;
}

QList<BrowseCountsSheet::Option> BrowseCountsSheet::options() const
{
    QList<Option> options;
    const std::optional<QueryFacet> facet = BrowseFacet::of(_store, _spec.facetField);
    if (!facet)
        return options;
    for (const auto& [value, count] : facet->counts)
        options.append({value, count});
    if (_spec.fixedOrder.isEmpty()) {
        // The stable sort leaves values with equal counts in the order the facet gave them.
        std::stable_sort(options.begin(), options.end(), [](const Option& a, const Option& b) { return a.count > b.count; });
    } else {
        const QStringList& order = _spec.fixedOrder;
        std::stable_sort(options.begin(), options.end(), [&order](const Option& a, const Option& b) {
            // `indexOf` gives -1 for a value outside the fixed order. Listed values come first in
            // list order and the others follow alphabetically: "x", "D minor", "b", "C major"
            // becomes "C major", "D minor", "b", "x".
            const qsizetype ia = order.indexOf(a.value);
            const qsizetype ib = order.indexOf(b.value);
            if (ia >= 0 && ib >= 0)
                return ia < ib;
            if ((ia >= 0) != (ib >= 0))
                return ia >= 0;
            return a.value < b.value;
        });
    }
    return options;
}

void BrowseCountsSheet::rebuild()
{
    clearLayout(_column);
    const QList<Option> all = options();
    const bool failed = _store && _store->errorText();
    if (all.isEmpty())
        _column->addWidget(plainLabel(failed ? _spec.failureText : _spec.pendingText, key(QStringLiteral("_sheet_pending")), this));
    // This branch also runs with no options, where the loop adds nothing and the label above
    // stands alone. The stalled row needs all three: no options, no error and a store that reports
    // stalled warming.
    if (!all.isEmpty() || failed || !(_store && _store->warmingStalled())) {
        for (const Option& option : all) {
            auto* row = new QWidget(this);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            auto* box = new QCheckBox(_spec.valueLabel(option.value), row);
            box->setObjectName(key(QStringLiteral("_option_")) + option.value);
            // The tick is set before the signal is connected, so restoring it does not run the
            // handler.
            box->setChecked(_selection.contains(option.value));
            connect(box, &QCheckBox::toggled, this, [this, value = option.value](bool on) {
                if (on)
                    _selection.insert(value);
                else
                    _selection.remove(value);
            });
            line->addWidget(box, 1);
            line->addWidget(plainLabel(QString::number(option.count), QString(), row));
            _column->addWidget(row);
        }
    } else {
        auto* row = new QWidget(this);
        row->setObjectName(key(QStringLiteral("_sheet_stalled")));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(plainLabel(QStringLiteral("This is taking longer than expected."), QString(), row), 1);
        auto* again = new QPushButton(QStringLiteral("Check again"), row);
        again->setObjectName(key(QStringLiteral("_sheet_check_again")));
        connect(again, &QPushButton::clicked, this, [this] {
            // `_store` is a QPointer and is tested at click time, since the store may have been
            // destroyed while the sheet was open.
            if (_store)
                startDetached(_store->refresh(), QStringLiteral("library-filter"), QStringLiteral("Checking the counts again"));
        });
        line->addWidget(again);
        _column->addWidget(row);
    }
    if (!all.isEmpty()) {
        auto* divider = new QFrame(this);
        divider->setObjectName(key(QStringLiteral("_sheet_divider")));
        divider->setFrameShape(QFrame::HLine);
        _column->addWidget(divider);
    }
    const std::optional<QueryFacet> facet = BrowseFacet::of(_store, _spec.facetField);
    // The line appears only when the facet exists, carries an unknown count and that count is
    // above zero.
    if (const std::optional<qint64> unknown = facet ? facet->unknown : std::nullopt; unknown && *unknown > 0) {
        QLabel* line = plainLabel(_spec.unknownText(*unknown), key(QStringLiteral("_sheet_unknown")), this);
        QFont italic = line->font();
        italic.setItalic(true);
        line->setFont(italic);
        _column->addWidget(line);
    }
    _column->addStretch(1);
}

void BrowseCountsSheet::clearSelection()
{
    _selection.clear();
    for (QCheckBox* box : findChildren<QCheckBox*>()) {
        // The selection is already empty, so the toggled handlers have nothing to do and are kept
        // quiet. The filter store stays as it was until `apply`.
        const QSignalBlocker block(box);
        box->setChecked(false);
    }
}

void BrowseCountsSheet::apply()
{
    if (!_filters)
        return;
    QStringList values;
    // Ticked values are gathered in display order first. The second loop adds ticked values that
    // have no count at present, so an earlier choice is not lost: options rock, pop, jazz with
    // jazz, rock and folk ticked give rock, jazz, folk.
    for (const Option& option : options()) {
        if (_selection.contains(option.value))
            values.append(option.value);
    }
    for (const QString& value : std::as_const(_selection)) {
        if (!values.contains(value))
            values.append(value);
    }
    _filters->setAxisValues(_spec.axis, values);
}
