/*
 * Shows the open mix, a name field for a new one and the saved mixes as painted rows, and turns
 * clicks into calls on the supplied callbacks. setInputs stores a new snapshot, and updateCurrent
 * and updateRows copy it into the labels, the model and the list. Row clicks come back from the
 * delegate through onAction, which calls a callback directly or first asks through a dialog. The
 * name field stands apart, since text typed there is kept until New mix is pressed.
 */
#include "widgets/saved_mixes/mix_library_panel.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/saved_mixes/mix_name_dialogs.h"
#include "widgets/saved_mixes/saved_mix_list_model.h"
#include "widgets/theme/theme_roles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

// The name field reads `_inputs` rather than the parameter, which has been moved from by then;
// this relies on `_inputs` being declared before `_nameField`.
MixLibraryPanel::MixLibraryPanel(Inputs inputs, Actions actions, const Clock& now, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
    , _actions(std::move(actions))
    , _now(now)
    , _current(new QLabel(this))
    , _renameCurrent(new QPushButton(this))
    , _nameField(new QLineEdit(_inputs.suggestedName, this))
    , _savedHeading(new QLabel(QStringLiteral("Saved mixes"), this))
    , _model(new SavedMixListModel(now, this))
    , _delegate(new SavedMixDelegate(this))
    , _list(new QListView(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* currentLine = new QHBoxLayout();
    _current->setObjectName(kCurrentMixKey);
    _current->setTextFormat(Qt::PlainText);
    _current->setWordWrap(true);
    currentLine->addWidget(_current, 1);
    _renameCurrent->setObjectName(kRenameCurrentKey);
    _renameCurrent->setIcon(themeIcon(ThemeIcon::edit, QColor::fromRgba(Palette::kSecondaryText)));
    _renameCurrent->setIconSize(QSize(18, 18));
    _renameCurrent->setFixedSize(32, 32);
    _renameCurrent->setFlat(true);
    _renameCurrent->setToolTip(QStringLiteral("Rename mix"));
    _renameCurrent->setAccessibleName(QStringLiteral("Rename mix"));
    _renameCurrent->setCursor(Qt::PointingHandCursor);
    // The name is looked up at click time, so the dialog gets the mix that is open now, not the
    // one open at construction.
    connect(_renameCurrent, &QPushButton::clicked, this, [this] {
        if (_inputs.currentMixName)
            promptRename(*_inputs.currentMixName);
    });
    currentLine->addWidget(_renameCurrent);
    column->addLayout(currentLine);

    auto* newMixLine = new QHBoxLayout();
    newMixLine->setSpacing(8);
    _nameField->setObjectName(kNameFieldKey);
    _nameField->setPlaceholderText(QStringLiteral("Mix name"));
    _nameField->setAccessibleName(QStringLiteral("Mix name"));
    _nameField->setFixedWidth(kNameFieldWidth);
    // textEdited fires for the user's typing but not for setText, so a suggestion filled in by
    // setInputs doesn't count as an edit.
    connect(_nameField, &QLineEdit::textEdited, this, [this] { _nameEdited = true; });
    newMixLine->addWidget(_nameField);
    auto* newMix = new QPushButton(QStringLiteral("New mix"), this);
    newMix->setObjectName(kNewMixKey);
    ThemeRoles::makeFilledButton(newMix);
    connect(newMix, &QPushButton::clicked, this, [this] {
        const QString name = _nameField->text().trimmed();
        // Pressing the button ends the protection of typed text, so the next changed suggestion
        // may replace it. The flag is cleared before the callback, so inputs set during that call
        // already see it cleared.
        _nameEdited = false;
        if (_actions.onNewMix)
            _actions.onNewMix(name);
    });
    newMixLine->addWidget(newMix);
    newMixLine->addStretch(1);
    column->addLayout(newMixLine);

    auto* note = new QLabel(QStringLiteral("Mixes save automatically. Open one to pick up where you left off."), this);
    note->setObjectName(kAutosaveNoteKey);
    ThemeRoles::makeCaption(note);
    column->addWidget(note);

    _savedHeading->setObjectName(kSavedHeadingKey);
    QFont heading = _savedHeading->font();
    heading.setWeight(QFont::DemiBold);
    _savedHeading->setFont(heading);
    column->addWidget(_savedHeading);
    _list->setObjectName(QStringLiteral("saved-mixes-list"));
    _list->setAccessibleName(QStringLiteral("Saved mixes"));
    _list->setUniformItemSizes(true);
    _list->setItemDelegate(_delegate);
    _list->setModel(_model);
    // The buttons are painted on the rows: the list itself neither selects nor takes focus.
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _list->setFocusPolicy(Qt::NoFocus);
    _list->setFrameShape(QFrame::NoFrame);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->viewport()->setAutoFillBackground(false);
    _list->setMouseTracking(true);
    connect(_delegate, &SavedMixDelegate::actionClicked, this, &MixLibraryPanel::onAction);
    column->addWidget(_list, 1);
    column->addStretch(0);  // holds the rest of the panel up while there is no list

    updateCurrent();
    updateRows();
}

void MixLibraryPanel::setInputs(Inputs inputs)
{
    if (inputs == _inputs)
        return;
    // Both comparisons need the old `_inputs`, so they come before the move. The open mix's name
    // counts as a row change because updateRows passes it to the model along with the mixes.
    const bool rowsChanged = inputs.savedMixes != _inputs.savedMixes || inputs.currentMixName != _inputs.currentMixName;
    const bool suggestionChanged = inputs.suggestedName != _inputs.suggestedName;
    _inputs = std::move(inputs);
    // In an untouched field, a suggestion going from "Mix 2" to "Mix 3" replaces the text; once
    // the user has typed, the text stays and only `_inputs` holds the new suggestion.
    if (suggestionChanged && !_nameEdited)
        _nameField->setText(_inputs.suggestedName);
    updateCurrent();
    if (rowsChanged)
        updateRows();
}

void MixLibraryPanel::updateCurrent()
{
    _current->setText(_inputs.currentMixName ? ProductCopy::mixLibraryPanelCurrentMix(*_inputs.currentMixName)
                                             : QStringLiteral("No mix loaded"));
    _renameCurrent->setVisible(_inputs.currentMixName.has_value());
}

// Feeds the snapshot to the model and sizes the list to match: three mixes give three row heights,
// and none gives height 0 with the heading and list hidden.
void MixLibraryPanel::updateRows()
{
    _model->setMixes(_inputs.savedMixes, _inputs.currentMixName);
    _savedHeading->setVisible(!_inputs.savedMixes.isEmpty());
    _list->setVisible(!_inputs.savedMixes.isEmpty());
    // As tall as its rows: the sheet around the panel scrolls, not the list.
    _list->setFixedHeight(int(_inputs.savedMixes.size()) * SavedMixDelegate::rowHeight(_list->font()));
}

// Duplicate and open reach their callback at once, while rename and remove go through a dialog
// that calls it only after confirmation.
void MixLibraryPanel::onAction(SavedMixDelegate::Kind kind, const QString& name)
{
    switch (kind) {
    case SavedMixDelegate::Kind::rename:
        promptRename(name);
        break;
    case SavedMixDelegate::Kind::duplicate:
        if (_actions.onDuplicate)
            _actions.onDuplicate(name);
        break;
    case SavedMixDelegate::Kind::remove:
        promptDelete(name);
        break;
    case SavedMixDelegate::Kind::open:
        if (_actions.onLoad)
            _actions.onLoad(name);
        break;
    default:
        break;
    }
}

// Walks the rows in order, asks the delegate for each one's parts at its current rectangle, and
// returns a copy of the first whose key matches.
std::optional<SavedMixDelegate::Part> MixLibraryPanel::part(const QString& key) const
{
    for (int row = 0; row < _model->rowCount(); ++row) {
        const QModelIndex index = _model->index(row, 0);
        for (const SavedMixDelegate::Part& candidate : _delegate->parts(_list->visualRect(index), index, _list->font())) {
            if (candidate.key == key)
                return candidate;
        }
    }
    return std::nullopt;
}

void MixLibraryPanel::promptRename(const QString& name)
{
    // Without an overlay host there is nowhere to ask, so the request is dropped. The dialog gets
    // its own copy of the callback and doesn't need the panel's.
    if (OverlayHost* host = OverlayHost::of(this))
        MixNameDialogs::showRenameDialog(*host, name, _actions.onRename);
}

void MixLibraryPanel::promptDelete(const QString& name)
{
    if (OverlayHost* host = OverlayHost::of(this))
        MixNameDialogs::showDeleteDialog(*host, name, _actions.onDelete);
}
