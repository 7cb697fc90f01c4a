/*
 * Builds the sheet for choosing one lane's source and emits the choice when it is confirmed. The
 * pending choice lives in _sameAsMain and _selected; click handlers change these and then call
 * refresh(), which sets the controls from them. open() puts the widget in an overlay dialog and
 * shows it. Cancel only closes the sheet, while "Use this" emits picked first and then closes.
 */
#include "widgets/home_mix/mix_source_picker.h"

#include "constants/palette.h"
#include "widgets/theme/theme_colors.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/library/plain_label.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// An option with a title and a grey line under it.
QRadioButton* option(const QString& key, const QString& title, const QString& subtitle, QVBoxLayout* column,
                     QWidget* parent)
{
    auto* button = new QRadioButton(title, parent);
    button->setObjectName(key);
    // With auto-exclusion on, Qt refuses to uncheck the checked button of a group, yet ticking a
    // playlist has to clear both options. refresh() keeps them exclusive instead.
    button->setAutoExclusive(false);
    column->addWidget(button);
    QLabel* caption = plainLabel(subtitle, QString(), parent);
    ThemeRoles::makeCaption(caption);
    caption->setContentsMargins(26, 0, 0, 6);
    column->addWidget(caption);
    return button;
}

// Changes only the weight and highlight of the button's current look, so it can be applied again
// and again with either state.
void setSelectedLook(QAbstractButton* button, bool selected)
{
    QFont font = button->font();
    font.setBold(selected);
    button->setFont(font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::Highlight, QColor::fromRgba(Palette::kAccent));
    button->setPalette(palette);
}

}  // namespace

// followMain counts only for vocals. _sameAsMain is read from _inputs, not from the parameter,
// which has been moved from by then; _inputs must therefore be initialised first.
MixSourcePicker::MixSourcePicker(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
    , _sameAsMain(_inputs.forVocals && _inputs.followMain)
{
    setObjectName(QStringLiteral("mix-source-picker"));
    setWindowTitle(_inputs.forVocals ? QStringLiteral("Choose a source for vocals")
                                     : QStringLiteral("Choose a source for main songs"));
    // A lane that follows main starts with no playlist ticked, even if the inputs carry a
    // selection.
    if (!_sameAsMain)
        _selected = _inputs.selection;

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 20, 20, 16);
    root->setSpacing(8);
    QLabel* title = plainLabel(windowTitle(), QString(), this);
    ThemeRoles::makeTitle(title);
    root->addWidget(title);
    QLabel* lead = plainLabel(QStringLiteral("Select playlists, or choose Everything to use all songs ready for a mix."), QString(), this);
    ThemeRoles::makeCaption(lead);
    root->addWidget(lead);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* list = new QWidget(scroll);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(2);
    if (_inputs.forVocals) {
        _sameOption = option(QStringLiteral("mix-source-picker-same-as-main"), QStringLiteral("Same as main"),
                             QStringLiteral("Vocals follow the main songs."), column, list);
        // A click on an option that is already on would uncheck it, as auto-exclusion is off; the
        // refresh() at the end puts the check back.
        connect(_sameOption, &QRadioButton::clicked, this, [this] {
            _sameAsMain = true;
            _selected.clear();
            refresh();
        });
    }
    _everythingOption = option(QStringLiteral("mix-source-picker-everything"), QStringLiteral("Everything"),
                               QStringLiteral("All songs ready for a mix."), column, list);
    // An empty list without following main is the answer for everything, so clearing both is
    // enough.
    connect(_everythingOption, &QRadioButton::clicked, this, [this] {
        _sameAsMain = false;
        _selected.clear();
        refresh();
    });
    auto* line = new QWidget(list);
    line->setFixedHeight(1);
    ThemeRoles::setBackground(line, Palette::kDivider);
    column->addWidget(line);
    for (const QString& name : std::as_const(_inputs.playlists)) {
        QString label = name;
        // A playlist with no known count shows its bare name; "Rock" with a count of 12 reads
        // "Rock (12)". The key and the toggle use the name without the count.
        if (const auto count = _inputs.clipCounts.constFind(name); count != _inputs.clipCounts.constEnd())
            label += QStringLiteral(" (") + QString::number(*count) + u')';
        auto* row = new QCheckBox(label, list);
        row->setObjectName(kItemKeyPrefix + name);
        // The name is copied into the handler, which runs long after the loop.
        connect(row, &QCheckBox::clicked, this, [this, name] { toggle(name); });
        column->addWidget(row);
        _rows.emplace_back(name, row);
    }
    column->addStretch(1);
    scroll->setWidget(list);
    root->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("mix-source-picker-cancel"));
    ThemeRoles::makeTextButton(cancel, Palette::kAccent);
    connect(cancel, &QPushButton::clicked, this, &MixSourcePicker::dismiss);
    auto* apply = new QPushButton(QStringLiteral("Use this"), this);
    apply->setObjectName(QStringLiteral("mix-source-picker-apply"));
    ThemeRoles::makeFilledButton(apply);
    apply->setDefault(true);
    // The answer is taken before the signal goes out. A receiver may destroy the picker, so the
    // guard is tested before dismiss() touches it.
    connect(apply, &QPushButton::clicked, this, [this] {
        const MixSourcePick pick = answer();
        QPointer<MixSourcePicker> self(this);
        emit picked(pick);
        if (self)
            dismiss();
    });
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    root->addLayout(buttons);

    refresh();
}

// The picker is made as a child of the sheet and goes with it, so a caller that keeps the returned
// pointer needs to guard it.
MixSourcePicker* MixSourcePicker::open(OverlayHost& host, Inputs inputs)
{
    auto* sheet = new OverlayDialog(kSheetKey);
    sheet->setBottomSheet(kMaxScreenShare);
    auto* picker = new MixSourcePicker(std::move(inputs), sheet);
    // Needs the finished picker, whose constructor sets the title for the lane.
    sheet->setAccessibleName(picker->windowTitle());
    sheet->setContent(picker);
    host.showDialog(sheet);
    return picker;
}

// Does nothing when the picker isn't inside an overlay dialog.
void MixSourcePicker::dismiss()
{
    if (OverlayDialog* sheet = OverlayDialog::of(this))
        sheet->close();
}

// Playlists come back in the order they were ticked: from none, ticking B and then A gives B, A.
MixSourcePick MixSourcePicker::answer() const
{
    if (_sameAsMain)
        return {true, {}};
    return {false, _selected};
}

// Touching a playlist ends following main. Unticking the last one leaves an empty list, which
// answer() reports as everything. removeAll also drops repeats, so one click clears a name that
// was given twice.
void MixSourcePicker::toggle(const QString& name)
{
    _sameAsMain = false;
    if (_selected.contains(name))
        _selected.removeAll(name);
    else
        _selected.append(name);
    refresh();
}

// Safe to call from the click handlers: they listen to clicked, which setChecked() doesn't emit,
// so nothing loops. The "Same as main" option exists only for vocals, hence the null test.
void MixSourcePicker::refresh()
{
    if (_sameOption) {
        _sameOption->setChecked(_sameAsMain);
        setSelectedLook(_sameOption, _sameAsMain);
    }
    _everythingOption->setChecked(everything());
    setSelectedLook(_everythingOption, everything());
    // A selected name without a row shows no tick but stays in _selected and is part of the
    // answer.
    for (const auto& [name, row] : _rows)
        row->setChecked(_selected.contains(name));
}
