/*
 * Builds the sheet for one range filter and moves its choice into the filter store. The
 * constructor copies the chosen values out of the store into a selection of its own, which the
 * chips toggle and showSelection() draws. Nothing reaches the store until apply() writes that
 * selection or applyCustom() writes one typed range in its place. Both end with applied().
 */
#include "widgets/library/browse_range_sheet.h"

#include "constants/palette.h"
#include "state/library/library_filter_store.h"
#include "state/library/query_library_store.h"
#include "widgets/library/browse_facet.h"
#include "widgets/library/browse_histogram.h"
#include "widgets/overlay/overlay_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The bucket counts of the field's histogram facet; a count that is not an integer is 0.
QList<qint64> bucketCounts(const QueryLibraryStore* store, const QString& field)
{
    // No facet gives an empty list, which the constructor treats like a histogram without songs.
    const std::optional<QueryFacet> facet = BrowseFacet::of(store, field);
    return facet ? facet->buckets : QList<qint64>();
}

}  // namespace

// The spec is copied into the sheet, so the caller's object need not outlive it.
BrowseRangeSheet::BrowseRangeSheet(const BrowseRangeSpec& spec, LibraryFilterStore* filters, QueryLibraryStore* store, QWidget* parent)
    : QWidget(parent)
    , _spec(spec)
    , _filters(filters)
    , _min(new QLineEdit(this))
    , _max(new QLineEdit(this))
    , _error(new QLabel(this))
{
    _selection = BrowseFacet::chosenValues(_filters, _spec.axis);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    const QList<qint64> counts = bucketCounts(store, _spec.facetField);
    // An empty list or one of zeros only, such as 0, 0, 0, adds no histogram at all.
    if (std::any_of(counts.cbegin(), counts.cend(), [](qint64 count) { return count >= 1; })) {
        auto* histogram = new BrowseHistogram(counts, this);
        histogram->setObjectName(key(QStringLiteral("_histogram")));
        column->addWidget(histogram);
    }

    auto* presets = new QHBoxLayout();
    presets->setSpacing(8);
    for (const BrowseRangeSpec::Preset& preset : _spec.presets) {
        auto* chip = new QToolButton(this);
        chip->setObjectName(key(QStringLiteral("_preset_")) + preset.token);
        chip->setText(preset.label);
        chip->setCheckable(true);
        chip->setProperty("chip", true);
        // The handler flips the token in the selection and then redraws the chips from it, so the
        // selection decides what is ticked and not the chip's own toggle.
        connect(chip, &QToolButton::clicked, this, [this, token = preset.token] {
            if (_selection.contains(token))
                _selection.remove(token);
            else
                _selection.insert(token);
            showSelection();
        });
        presets->addWidget(chip);
        _presets.append(chip);
    }
    presets->addStretch(1);
    column->addLayout(presets);

    auto* custom = new QHBoxLayout();
    custom->setSpacing(8);
    _min->setObjectName(key(QStringLiteral("_custom_min")));
    _min->setPlaceholderText(_spec.minLabel);
    _min->setAccessibleName(_spec.minLabel);
    _min->setFixedWidth(kFieldWidth);
    _max->setObjectName(key(QStringLiteral("_custom_max")));
    _max->setPlaceholderText(_spec.maxLabel);
    _max->setAccessibleName(_spec.maxLabel);
    _max->setFixedWidth(kFieldWidth);
    auto* use = new QPushButton(QStringLiteral("Use range"), this);
    use->setObjectName(key(QStringLiteral("_custom_apply")));
    connect(use, &QPushButton::clicked, this, &BrowseRangeSheet::applyCustom);
    custom->addWidget(_min);
    custom->addWidget(_max);
    custom->addWidget(use);
    custom->addStretch(1);
    column->addLayout(custom);

    _error->setObjectName(key(QStringLiteral("_custom_error")));
    _error->setTextFormat(Qt::PlainText);
    // The mask drops the alpha byte and the padding keeps six hex digits, so 0xFF00AB12 becomes
    // 00ab12.
    _error->setStyleSheet(QStringLiteral("color: #%1;").arg(Palette::kErrorText & 0xFFFFFF, 6, 16, QLatin1Char('0')));
    _error->hide();
    column->addWidget(_error);
    column->addStretch(1);
    showSelection();
}

// Object names double as storage for the tokens: showSelection() cuts this prefix off to get a
// token back.
QString BrowseRangeSheet::key(const QString& suffix) const
{
    return QStringLiteral("library_filter_") + _spec.axis + suffix;
}

void BrowseRangeSheet::showSelection()
{
    for (QToolButton* chip : std::as_const(_presets)) {
        const QSignalBlocker block(chip);
        // For the axis "bpm" the prefix "library_filter_bpm_preset_" has 26 characters, and what
        // follows, such as "90-120", is the token looked up.
        chip->setChecked(_selection.contains(chip->objectName().mid(key(QStringLiteral("_preset_")).size())));
    }
}

void BrowseRangeSheet::clearSelection()
{
    _selection.clear();
    showSelection();
}

// Writes the presets in the order of the spec, then values that match no preset, such as a custom
// range chosen earlier. A selection of "140-", "100-110" and "-90" is written as "-90", "140-",
// "100-110". The set has no order of its own, so the first loop is what keeps the presets in a
// steady order. An empty selection writes an empty list.
void BrowseRangeSheet::apply()
{
    if (!_filters)
        return;
    QStringList values;
    for (const BrowseRangeSpec::Preset& preset : _spec.presets) {
        if (_selection.contains(preset.token))
            values.append(preset.token);
    }
    for (const QString& value : std::as_const(_selection)) {
        if (!values.contains(value))
            values.append(value);
    }
    _filters->setAxisValues(_spec.axis, values);
    emit applied();
}

void BrowseRangeSheet::applyCustom()
{
    const std::variant<QString, QString> result = _spec.customToken(_min->text(), _max->text());
    // Both alternatives are strings, so only the index tells them apart: 0 is the token, 1 the
    // refusal.
    if (result.index() == 1) {
        _error->setText(std::get<1>(result));
        _error->show();
        if (OverlayDialog* dialog = OverlayDialog::of(this))
            dialog->keepInView(_error);
        return;
    }
    _error->hide();
    // The typed range becomes the axis's only value; ticked presets are not added to it.
    if (_filters)
        _filters->setAxisValues(_spec.axis, {std::get<0>(result)});
    emit applied();
}
