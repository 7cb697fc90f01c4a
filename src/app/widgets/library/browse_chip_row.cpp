/*
 * Builds a row of filter chips that scrolls sideways, with an end piece beside it that stays in
 * place. The chips own no filter state: a press writes to the filter store or opens a sheet, the
 * store's changed signal calls refresh(), and that sets labels and checks from the store and
 * places the end piece anew. Chips and menu actions are found again through the string keys in
 * _chips and _options, so the keys built in the constructor and in refresh() must stay the same. A
 * press without a filter store changes no filter.
 */
#include "widgets/library/browse_chip_row.h"

#include "generated/product_copy.h"
#include "state/library/library_filter_store.h"
#include "state/library/query_library_store.h"
#include "widgets/library/browse_counts_sheet.h"
#include "widgets/library/browse_counts_spec.h"
#include "widgets/library/browse_range_sheet.h"
#include "widgets/library/browse_range_spec.h"
#include "widgets/library/browse_texts.h"
#include "widgets/library/chip_scroll_cue.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"

#include "constants/palette.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <QMenu>
#include <QToolButton>

#include <algorithm>

namespace {

// An active axis that is not listed here gets a leftover chip from refreshLegacy(). The axis of a
// new filter chip must be added, or it would show up twice.
const QStringList kKnownAxes{
    QStringLiteral("genre"),        QStringLiteral("bpm"),      QStringLiteral("vocals"), QStringLiteral("energy"),
    QStringLiteral("mood"),         QStringLiteral("danceability"), QStringLiteral("duration"), QStringLiteral("key"),
    QStringLiteral("hidden"),       QStringLiteral("gettingReady"), QStringLiteral("lyrics"), QStringLiteral("explicit"),
};

// The tokens go to the store as they stand. In object names the colon becomes an underscore, so
// hidden:show gives library_filter_more_option_hidden_show.
const QList<std::pair<QString, QString>> kMoreOptions{
    {QStringLiteral("hidden:show"), QStringLiteral("Show hidden")},
    {QStringLiteral("gettingReady"), QStringLiteral("No mashups yet")},
    {QStringLiteral("lyrics:issues"), QStringLiteral("Lyrics issues")},
};

// The empty value means no vocals filter and is written as "all" in the keys.
const QList<std::pair<QString, QString>> kVocalsOptions{
    {QString(), QStringLiteral("All")},
    {QStringLiteral("has"), QStringLiteral("Has vocals")},
    {QStringLiteral("instrumental"), QStringLiteral("Instrumental")},
};

// A small glyph drawn as the chip's trailing icon.
QIcon glyphIcon(const QString& glyph)
{
    QPixmap pixmap(14, 14);
    // A new pixmap has undefined content, so it must be cleared before the glyph is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor::fromRgba(Palette::kSecondaryText));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

void styleChip(QToolButton* chip, const QString& glyph)
{
    chip->setProperty("chip", true);
    chip->setFixedHeight(BrowseChipRow::kHeight);
    chip->setIcon(glyphIcon(glyph));
    chip->setIconSize(QSize(14, 14));
    chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    chip->setLayoutDirection(Qt::RightToLeft);  // the glyph trails the label
}

QString chipKey(const QString& id)
{
    return QStringLiteral("library_filter_chip_") + id;
}

}  // namespace

// The end piece is a child of the scroll area itself, so it does not move with the chips. The two
// cues are children of the viewport and lie over the chips at its edges.
BrowseChipRow::BrowseChipRow(LibraryFilterStore* filters, QueryLibraryStore* store, FacetWanted onFacetWanted, QWidget* parent)
    : QScrollArea(parent)
    , _filters(filters)
    , _store(store)
    , _onFacetWanted(std::move(onFacetWanted))
    , _content(new QWidget(this))
    , _row(new QHBoxLayout(_content))
    , _trailing(new QWidget(this))
    , _trailingRow(new QHBoxLayout(_trailing))
    , _backCue(new ChipScrollCue(ChipScrollCue::Side::left, viewport()))
    , _onCue(new ChipScrollCue(ChipScrollCue::Side::right, viewport()))
{
    setObjectName(QStringLiteral("library_filter_chip_row"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The wheel scrolls it sideways (wheelEvent); a bar would cover the chips.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(kHeight + 10);
    viewport()->setAutoFillBackground(false);
    _content->setAutoFillBackground(false);
    _row->setContentsMargins(0, 0, 0, 0);
    _row->setSpacing(kSpacing);
    setWidget(_content);
    _trailing->setObjectName(QStringLiteral("library_filter_chip_row_end"));
    // The left margin is the gap between the last chip and the end piece, which sit in separate
    // layouts.
    _trailingRow->setContentsMargins(kSpacing, 0, 0, 0);
    _trailingRow->setSpacing(kSpacing);
    _backCue->hide();
    _onCue->hide();
    connect(_backCue, &ChipScrollCue::pressed, this, [this] { scrollBy(-1); });
    connect(_onCue, &ChipScrollCue::pressed, this, [this] { scrollBy(1); });
    // Scrolling changes the value, while wider labels or a new width change the range. Either can
    // decide whether there is more to scroll to.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &BrowseChipRow::updateCues);
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, &BrowseChipRow::updateCues);

    QToolButton* genre = addChip(QStringLiteral("genre"), BrowseCountsSpec::genre().label, _content, _row);
    // The flag picks between the two specs of a sheet: true is genre here and bpm below, false is
    // key and duration.
    connect(genre, &QToolButton::clicked, this, [this] { openCountsSheet(true); });
    QToolButton* bpm = addChip(QStringLiteral("bpm"), BrowseRangeSpec::bpm().label, _content, _row);
    connect(bpm, &QToolButton::clicked, this, [this] { openRangeSheet(true); });

    QToolButton* vocals = addChip(QStringLiteral("vocals"), QStringLiteral("Vocals"), _content, _row);
    QMenu* vocalsMenu = addMenu(vocals, QStringLiteral("library_filter_chip_vocals_menu"), QStringLiteral("Filter by vocals"));
    for (const auto& [value, label] : kVocalsOptions) {
        QAction* action = vocalsMenu->addAction(label);
        const QString key = QStringLiteral("library_filter_vocals_option_") + (value.isEmpty() ? QStringLiteral("all") : value);
        action->setObjectName(key);
        action->setCheckable(true);
        _options.insert(key, action);
        // Vocals takes a single value, so a choice replaces the earlier one. All sends an empty
        // list.
        connect(action, &QAction::triggered, this, [this, value] {
            if (_filters)
                _filters->setAxisValues(QStringLiteral("vocals"), value.isEmpty() ? QStringList() : QStringList{value});
        });
    }

    addBandChip(QStringLiteral("energy"), QStringLiteral("Energy"), QStringLiteral("Filter by energy"),
                {{QStringLiteral("low"), QStringLiteral("Low")}, {QStringLiteral("medium"), QStringLiteral("Medium")}, {QStringLiteral("high"), QStringLiteral("High")}});
    addBandChip(QStringLiteral("mood"), QStringLiteral("Mood"), QStringLiteral("Filter by mood"),
                {{QStringLiteral("happy"), QStringLiteral("Happy")}, {QStringLiteral("sad"), QStringLiteral("Sad")},
                 {QStringLiteral("chill"), QStringLiteral("Chill")}, {QStringLiteral("aggressive"), QStringLiteral("Aggressive")}});
    addBandChip(QStringLiteral("danceability"), QStringLiteral("Danceability"), QStringLiteral("Filter by danceability"),
                {{QStringLiteral("low"), QStringLiteral("Low")}, {QStringLiteral("medium"), QStringLiteral("Medium")}, {QStringLiteral("high"), QStringLiteral("High")}});

    QToolButton* duration = addChip(QStringLiteral("duration"), BrowseRangeSpec::duration().label, _content, _row);
    connect(duration, &QToolButton::clicked, this, [this] { openRangeSheet(false); });
    QToolButton* key = addChip(QStringLiteral("key"), BrowseCountsSpec::key().label, _content, _row);
    connect(key, &QToolButton::clicked, this, [this] { openCountsSheet(false); });

    // Sits in the end piece so that it stays in reach however far the other chips are scrolled.
    QToolButton* more = addChip(QStringLiteral("more"), QStringLiteral("More"), _trailing, _trailingRow);
    QMenu* moreMenu = addMenu(more, QStringLiteral("library_filter_chip_more_menu"), QStringLiteral("More filters"));
    for (const auto& [token, label] : kMoreOptions) {
        QAction* action = moreMenu->addAction(label);
        // The token is copied first because replace() changes the string it is called on.
        const QString optionKey = QStringLiteral("library_filter_more_option_") + QString(token).replace(u':', u'_');
        action->setObjectName(optionKey);
        action->setCheckable(true);
        _options.insert(optionKey, action);
        connect(action, &QAction::triggered, this, [this, token] {
            if (_filters)
                _filters->toggleFilter(token);
        });
    }

    // Added after the last chip, so spare width collects behind the chips instead of between them.
    _row->addStretch(1);
    _clear = new QToolButton(_trailing);
    _clear->setObjectName(QStringLiteral("library_filter_clear_chip"));
    _clear->setText(QStringLiteral("Clear filters"));
    _clear->setProperty("chip", true);
    _clear->setFixedHeight(kHeight);
    connect(_clear, &QToolButton::clicked, this, [this] {
        if (_filters)
            _filters->clear();
    });
    // Clear comes last in the end piece; refreshLegacy() looks up its position to insert the
    // leftover chips before it.
    _trailingRow->addWidget(_clear);

    if (_filters)
        connect(_filters, &LibraryFilterStore::changed, this, &BrowseChipRow::refresh);
    // Sets the first labels and checks. Without a filter store it returns at once, and the end
    // piece is placed by the first resize.
    refresh();
}

void BrowseChipRow::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    // A sideways movement wins; an ordinary wheel has only the vertical one. A notch towards the
    // user gives -120, so the value grows by 60 pixels and later chips come into view.
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - step / 2);
    // Accepting the event keeps a scrollable page around the row from moving along with it.
    event->accept();
}

void BrowseChipRow::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    placeTrailing();
}

void BrowseChipRow::placeTrailing()
{
    // Labels and visibility may have just changed. Activating the layouts brings the size hints
    // read below up to date.
    _trailingRow->activate();
    _row->activate();
    const int width = std::min(_trailing->sizeHint().width(), this->width());
    // When everything fits the end follows the last chip; else it keeps the right edge.
    const int chips = std::max(0, std::min(_content->sizeHint().width(), this->width() - width));
    // In a row 800 wide with an end piece of 200, chips that need 500 get 500, the margin is 300
    // and the end piece starts at 500. Chips that need 900 get 600, the margin is 200 and they
    // scroll.
    setViewportMargins(0, 0, this->width() - chips, 0);
    _trailing->setGeometry(chips, 0, width, height());
    // Needed even when the scroll range stays the same, because the cues sit at the edges of the
    // viewport that was just resized.
    updateCues();
}

void BrowseChipRow::updateCues()
{
    const QScrollBar* bar = horizontalScrollBar();
    const QRect area = viewport()->rect();
    _backCue->setGeometry(area.left(), area.top(), ChipScrollCue::kWidth, area.height());
    // QRect::right() is the last pixel inside the area, so 1 is added: in a viewport 600 wide the
    // cue starts at 600 less its own width.
    _onCue->setGeometry(area.right() + 1 - ChipScrollCue::kWidth, area.top(), ChipScrollCue::kWidth, area.height());
    // Each cue shows only while there is something to reach on its side; when all chips fit, both
    // are hidden.
    _backCue->setVisible(bar->value() > bar->minimum());
    _onCue->setVisible(bar->value() < bar->maximum());
    _backCue->raise();
    _onCue->raise();
}

void BrowseChipRow::scrollBy(int direction)
{
    QScrollBar* bar = horizontalScrollBar();
    // A page is the viewport less both cues, so chips half hidden under a cue come fully into view
    // after a press. In a very narrow row the step is still one cue width and cannot fall to zero
    // or below.
    const int step = std::max(viewport()->width() - 2 * ChipScrollCue::kWidth, ChipScrollCue::kWidth);
    bar->setValue(bar->value() + direction * step);
}

void BrowseChipRow::setQueryStore(QueryLibraryStore* store)
{
    // The store is read when a sheet is opened, so only sheets opened after this call receive the
    // new one.
    _store = store;
}

// A count of 0 leaves the label bare; with 2 values "Mood" becomes "Mood (2)".
QString BrowseChipRow::multiLabel(const QString& label, qsizetype count)
{
    return count == 0 ? label : label + QStringLiteral(" (") + QString::number(count) + u')';
}

QToolButton* BrowseChipRow::addChip(const QString& id, const QString& label, QWidget* parent, QHBoxLayout* row)
{
    auto* chip = new QToolButton(parent);
    chip->setObjectName(chipKey(id));
    chip->setText(label);
    // A checkable button flips its own state on a click. The toggle therefore queues a refresh(),
    // which runs after the click handlers and restores the state the store has, for example when a
    // sheet was opened but nothing applied.
    chip->setCheckable(true);
    styleChip(chip, QStringLiteral("▾"));
    // The look follows the store, never the press.
    connect(chip, &QToolButton::toggled, this, [this] { QMetaObject::invokeMethod(this, &BrowseChipRow::refresh, Qt::QueuedConnection); });
    row->addWidget(chip);
    _chips.insert(id, chip);
    return chip;
}

QMenu* BrowseChipRow::addMenu(QToolButton* chip, const QString& key, const QString& tooltip)
{
    auto* menu = new QMenu(chip);
    menu->setObjectName(key);
    menu->setToolTipsVisible(true);
    chip->setToolTip(tooltip);
    chip->setMenu(menu);
    // A press opens the menu straight away, so these chips need no clicked handler.
    chip->setPopupMode(QToolButton::InstantPopup);
    // Hides the arrow Qt draws for a menu, as the chip already has its own glyph.
    chip->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    return menu;
}

// Adds a chip whose menu allows several values at once. The key of each option ends in its value,
// and refresh() cuts the value out of the key again.
void BrowseChipRow::addBandChip(const QString& axis, const QString& label, const QString& tooltip, const QList<MenuOption>& options)
{
    QToolButton* chip = addChip(axis, label, _content, _row);
    QMenu* menu = addMenu(chip, QStringLiteral("library_filter_chip_") + axis + QStringLiteral("_menu"), tooltip);
    for (const MenuOption& option : options) {
        QAction* action = menu->addAction(option.label);
        const QString key = QStringLiteral("library_filter_") + axis + QStringLiteral("_option_") + option.value;
        action->setObjectName(key);
        action->setCheckable(true);
        _options.insert(key, action);
        connect(action, &QAction::triggered, this, [this, axis, value = option.value] {
            if (!_filters)
                return;
            // Read at the time of the press, and the whole list is written back. With low set,
            // pressing High gives low and high; pressing Low after that leaves high.
            QStringList values = nonEmptyValues(axis);
            if (values.contains(value))
                values.removeAll(value);
            else
                values.append(value);
            _filters->setAxisValues(axis, values);
        });
    }
}

// Drops empty strings so that the counts in the labels cover real values only. Without a filter
// store the list is empty.
QStringList BrowseChipRow::nonEmptyValues(const QString& axis) const
{
    QStringList values = _filters ? _filters->valuesForAxis(axis) : QStringList();
    values.removeAll(QString());
    return values;
}

void BrowseChipRow::refresh()
{
    if (!_filters)
        return;
    const auto show = [this](const QString& id, const QString& label, bool selected, bool) {
        QToolButton* chip = _chips.value(id);
        // Without the block, setChecked() would emit toggled, and each chip that changed would
        // queue one more refresh().
        const QSignalBlocker block(chip);
        chip->setText(label);
        chip->setChecked(selected);
    };
    for (const QString& id : {QStringLiteral("genre"), QStringLiteral("key")}) {
        const BrowseCountsSpec& spec = id == QLatin1String("genre") ? BrowseCountsSpec::genre() : BrowseCountsSpec::key();
        // Lit whenever the axis is active in the store, whatever the count in the label is; the
        // range chips below go by their count.
        show(id, multiLabel(spec.label, nonEmptyValues(spec.axis).size()), _filters->axisIsActive(spec.axis), false);
    }
    for (const BrowseRangeSpec* spec : {&BrowseRangeSpec::bpm(), &BrowseRangeSpec::duration()}) {
        const qsizetype count = nonEmptyValues(spec->axis).size();
        show(spec->axis, multiLabel(spec->label, count), count > 0, false);
    }
    const QStringList vocals = nonEmptyValues(QStringLiteral("vocals"));
    // value(0) gives an empty string for an empty list, so no index check is needed.
    const QString vocal = vocals.value(0);
    QString vocalLabel = QStringLiteral("Vocals");
    for (const auto& [value, label] : kVocalsOptions) {
        if (!vocal.isEmpty() && value == vocal)
            vocalLabel = label;
        // With no vocals value both sides are empty and All is checked, otherwise the matching
        // option is. setChecked() does not emit triggered, so updating the menu writes nothing
        // back to the store.
        _options.value(QStringLiteral("library_filter_vocals_option_") + (value.isEmpty() ? QStringLiteral("all") : value))->setChecked(value == vocal);
    }
    show(QStringLiteral("vocals"), vocalLabel, !vocal.isEmpty(), true);
    for (const auto& [axis, label] : {std::pair{QStringLiteral("energy"), QStringLiteral("Energy")},
                                      std::pair{QStringLiteral("mood"), QStringLiteral("Mood")},
                                      std::pair{QStringLiteral("danceability"), QStringLiteral("Danceability")}}) {
        const QStringList values = nonEmptyValues(axis);
        show(axis, multiLabel(label, values.size()), !values.isEmpty(), true);
        const QString prefix = QStringLiteral("library_filter_") + axis + QStringLiteral("_option_");
        // The options of all menus share one map, so the prefix selects those of this axis. In
        // library_filter_mood_option_sad the part after the prefix is sad, the value looked up.
        for (auto it = _options.cbegin(); it != _options.cend(); ++it) {
            if (it.key().startsWith(prefix))
                it.value()->setChecked(values.contains(it.key().mid(prefix.size())));
        }
    }
    // Counts the options of the More menu that are on; the count goes into the label and lights
    // the chip.
    int moreActive = 0;
    for (const auto& [token, label] : kMoreOptions) {
        const bool on = _filters->isActive(token);
        moreActive += on ? 1 : 0;
        _options.value(QStringLiteral("library_filter_more_option_") + QString(token).replace(u':', u'_'))->setChecked(on);
    }
    show(QStringLiteral("more"), moreActive == 0 ? QStringLiteral("More") : ProductCopy::browseMoreLabelWithCount(QString::number(moreActive)),
         moreActive > 0, true);
    // The leftover chips and the visibility of Clear change the width of the end piece, so both
    // must be settled before placeTrailing() measures it.
    refreshLegacy();
    _clear->setVisible(!_filters->active().isEmpty());
    placeTrailing();
}

// Replaces the leftover chips with one for each active axis that has no control of its own. Uses
// _filters unchecked, so it may be called only after the check in refresh().
void BrowseChipRow::refreshLegacy()
{
    // A click on one of these chips clears its axis and can lead back here while the chip is still
    // handling the click, so it is deleted later. Taking the wrapper out of the layout and hiding
    // it removes it from the measured width at once.
    for (QToolButton* chip : std::as_const(_legacy)) {
        QWidget* wrapper = chip->parentWidget();
        _trailingRow->removeWidget(wrapper);
        wrapper->hide();
        wrapper->deleteLater();
    }
    _legacy.clear();
    // Chips go in from Clear's position onwards, each after the one before, so they keep the
    // store's order and Clear stays last.
    int position = _trailingRow->indexOf(_clear);
    for (const QString& axis : _filters->activeAxes()) {
        if (kKnownAxes.contains(axis))
            continue;
        auto* wrapper = new QWidget(_trailing);
        wrapper->setObjectName(QStringLiteral("library_filter_chip_") + axis + QStringLiteral("_legacy_tooltip"));
        wrapper->setToolTip(QStringLiteral("Clear an old filter that's limiting this list"));
        auto* layout = new QHBoxLayout(wrapper);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* chip = new QToolButton(wrapper);
        chip->setObjectName(chipKey(axis));
        styleChip(chip, QStringLiteral("✕"));
        chip->setCheckable(true);
        chip->setChecked(true);
        // An axis named tempo with the values a and b reads "Tempo: a, b"; without values only the
        // name is shown.
        QString label = axis.left(1).toUpper() + axis.mid(1);
        const QStringList values = nonEmptyValues(axis);
        if (!values.isEmpty())
            label += QStringLiteral(": ") + values.join(QStringLiteral(", "));
        chip->setText(label);
        connect(chip, &QToolButton::clicked, this, [this, axis] {
            if (_filters)
                _filters->clearAxis(axis);
        });
        layout->addWidget(chip);
        _trailingRow->insertWidget(position++, wrapper);
        _legacy.append(chip);
    }
}

void BrowseChipRow::openCountsSheet(bool genre)
{
    const BrowseCountsSpec& spec = genre ? BrowseCountsSpec::genre() : BrowseCountsSpec::key();
    // The facet is asked for before the checks below, so the request goes out even when no sheet
    // can be opened.
    if (_onFacetWanted)
        _onFacetWanted(spec.facetField);
    // Without an overlay host above this widget there is nowhere to show the dialog, so nothing is
    // created.
    OverlayHost* host = OverlayHost::of(this);
    if (!host || !_filters)
        return;
    auto* dialog = new OverlayDialog(QStringLiteral("library_filter_") + spec.axis + QStringLiteral("_sheet"));
    dialog->setTitle(spec.label);
    auto* sheet = new BrowseCountsSheet(spec, _filters, _store, dialog);
    dialog->setContent(sheet);
    // The handlers may hold plain pointers because the sheet is a child of the dialog whose
    // buttons call them.
    dialog->addAction(QStringLiteral("Clear"), QStringLiteral("library_filter_") + spec.axis + QStringLiteral("_clear"), [sheet] { sheet->clearSelection(); });
    // Applies first and closes after, since the sheet goes away with its dialog.
    dialog->addAction(QStringLiteral("Apply"), QStringLiteral("library_filter_") + spec.axis + QStringLiteral("_apply"), [sheet, dialog] {
        sheet->apply();
        dialog->close();
    });
    dialog->setBottomSheet(BrowseCountsSheet::kMaxHeightShare);
    host->showDialog(dialog);
}

void BrowseChipRow::openRangeSheet(bool bpm)
{
    const BrowseRangeSpec& spec = bpm ? BrowseRangeSpec::bpm() : BrowseRangeSpec::duration();
    OverlayHost* host = OverlayHost::of(this);
    if (!host || !_filters)
        return;
    auto* dialog = new OverlayDialog(QStringLiteral("library_filter_") + spec.axis + QStringLiteral("_sheet"));
    dialog->setTitle(spec.label);
    auto* sheet = new BrowseRangeSheet(spec, _filters, _store, dialog);
    dialog->setContent(sheet);
    // Here the sheet decides when to close: the dialog closes on the applied signal, so an apply()
    // that does not emit it leaves the dialog open.
    connect(sheet, &BrowseRangeSheet::applied, dialog, &OverlayDialog::close);
    dialog->addAction(QStringLiteral("Clear"), QStringLiteral("library_filter_") + spec.axis + QStringLiteral("_clear"), [sheet] { sheet->clearSelection(); });
    dialog->addAction(QStringLiteral("Apply"), QStringLiteral("library_filter_") + spec.axis + QStringLiteral("_apply"), [sheet] { sheet->apply(); });
    dialog->setBottomSheet(BrowseRangeSheet::kMaxHeightShare);
    host->showDialog(dialog);
}
