#include "widgets/saved_mixes/mix_library_panel.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/saved_mixes/mix_name_dialogs.h"
#include "widgets/saved_mixes/saved_mix_row.h"
#include "widgets/theme/theme_roles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

MixLibraryPanel::MixLibraryPanel(Inputs inputs, Actions actions, const Clock& now, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
    , _actions(std::move(actions))
    , _now(now)
    , _current(new QLabel(this))
    , _renameCurrent(new QPushButton(this))
    , _nameField(new QLineEdit(_inputs.suggestedName, this))
    , _savedHeading(new QLabel(QStringLiteral("Saved mixes"), this))
    , _rows(new QWidget(this))
    , _rowsColumn(new QVBoxLayout(_rows))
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
    connect(_nameField, &QLineEdit::textEdited, this, [this] { _nameEdited = true; });
    newMixLine->addWidget(_nameField);
    auto* newMix = new QPushButton(QStringLiteral("New mix"), this);
    newMix->setObjectName(kNewMixKey);
    ThemeRoles::makeFilledButton(newMix);
    connect(newMix, &QPushButton::clicked, this, [this] {
        const QString name = _nameField->text().trimmed();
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
    _rowsColumn->setContentsMargins(0, 0, 0, 0);
    _rowsColumn->setSpacing(0);
    column->addWidget(_rows);
    column->addStretch(1);

    updateCurrent();
    rebuildRows();
}

void MixLibraryPanel::setInputs(Inputs inputs)
{
    if (inputs == _inputs)
        return;
    const bool rowsChanged = inputs.savedMixes != _inputs.savedMixes || inputs.currentMixName != _inputs.currentMixName;
    const bool suggestionChanged = inputs.suggestedName != _inputs.suggestedName;
    _inputs = std::move(inputs);
    if (suggestionChanged && !_nameEdited)
        _nameField->setText(_inputs.suggestedName);
    updateCurrent();
    if (rowsChanged)
        rebuildRows();
}

void MixLibraryPanel::updateCurrent()
{
    _current->setText(_inputs.currentMixName ? ProductCopy::mixLibraryPanelCurrentMix(*_inputs.currentMixName)
                                             : QStringLiteral("No mix loaded"));
    _renameCurrent->setVisible(_inputs.currentMixName.has_value());
}

void MixLibraryPanel::rebuildRows()
{
    // A row may be rebuilt from inside its own button's press: it goes later.
    while (QLayoutItem* item = _rowsColumn->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            row->hide();
            row->setParent(nullptr);
            row->deleteLater();
        }
        delete item;
    }
    const SavedMixRow::Actions actions{
        .rename = [this](const QString& name) { promptRename(name); },
        .duplicate = _actions.onDuplicate,
        .remove = [this](const QString& name) { promptDelete(name); },
        .open = _actions.onLoad,
    };
    for (const SavedMix& mix : std::as_const(_inputs.savedMixes)) {
        const bool isCurrent = _inputs.currentMixName && mix.name == *_inputs.currentMixName;
        _rowsColumn->addWidget(new SavedMixRow(mix, isCurrent, _now, actions, _rows));
    }
    _savedHeading->setVisible(!_inputs.savedMixes.isEmpty());
    _rows->setVisible(!_inputs.savedMixes.isEmpty());
}

void MixLibraryPanel::promptRename(const QString& name)
{
    if (OverlayHost* host = OverlayHost::of(this))
        MixNameDialogs::showRenameDialog(*host, name, _actions.onRename);
}

void MixLibraryPanel::promptDelete(const QString& name)
{
    if (OverlayHost* host = OverlayHost::of(this))
        MixNameDialogs::showDeleteDialog(*host, name, _actions.onDelete);
}
