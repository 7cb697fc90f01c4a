/*
 * Lays out the folder step and passes its presses and edits on as signals, deciding nothing about
 * the folder itself. The constructor builds the widgets once, and showView() then applies a
 * complete view to them, so the owner sends a new view after each change. The typed text lives in
 * the line edit, which showView() leaves untouched; the read-only path display is filled from the
 * view instead. Resizing is handled here alone, by stacking the two action buttons when the width
 * is too small.
 */
#include "widgets/onboarding/folder_screen.h"

#include "constants/palette.h"
#include "widgets/elided_label.h"
#include "widgets/library/plain_label.h"
#include "widgets/onboarding/onboarding_blocks.h"
#include "widgets/onboarding/onboarding_error_line.h"
#include "widgets/onboarding/resume_banner.h"
#include "widgets/theme/theme_colors.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_roles.h"

#include <QBoxLayout>
#include <QColor>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kFolderIconPx = 20;

// The object name in the selector matters: QLabel is itself a QFrame, so a plain QFrame rule would
// also draw borders round the icon and text inside. QColor::name() gives the colour without its
// alpha.
QString pathDisplayStyle(QRgb frame)
{
    return QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 6px; }")
        .arg(FolderScreen::kPathDisplayKey, QColor::fromRgba(frame).name());
}

}  // namespace

// Members are initialised in the order the header declares them, so _pathDisplay has to stay
// declared before _folderIcon and _pathText, which take it as their parent.
FolderScreen::FolderScreen(QWidget* parent)
    : QWidget(parent)
    , _resume(new ResumeBanner(this))
    , _pickerRow(nullptr)
    , _pathDisplay(new QFrame(this))
    , _folderIcon(new QLabel(_pathDisplay))
    , _pathText(new ElidedLabel(QString(), _pathDisplay))
    , _pathField(new QLineEdit(this))
    , _engineElsewhereNote(OnboardingBlocks::sub(
          QStringLiteral("This is a folder on the computer running Quorbel. Type the path as that computer sees it."), QString(), this))
    , _pickerUnavailableNote(
          OnboardingBlocks::sub(QStringLiteral("You can't browse for folders here. Type the folder path."), QString(), this))
    , _pickerError(new OnboardingErrorLine(kPickerErrorKey, this))
    , _pathError(new OnboardingErrorLine(kPathErrorKey, this))
    , _manualToggle(new QPushButton(this))
    , _actionRow(new QBoxLayout(QBoxLayout::LeftToRight))
    , _skip(OnboardingBlocks::skipButton(this))
    , _scan(OnboardingBlocks::primaryButton(QStringLiteral("Scan library"), kScanButtonKey, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(OnboardingBlocks::heading(QStringLiteral("Add your music library"), this));
    column->addWidget(OnboardingBlocks::sub(QStringLiteral("Choose the folder your music is in. Quorbel recognizes songs by their "
                                                           "sound and never renames or moves your files."),
                                            QString(), this));
    column->addWidget(OnboardingBlocks::sub(
        QStringLiteral("Songs Quorbel recognizes never leave this computer, and only their fingerprints are looked up. Other songs "
                       "are uploaded for analysis, then discarded. Nothing is trained on your music."),
        kUploadDisclosureKey, this));
    column->addWidget(_resume);
    column->addWidget(plainLabel(QStringLiteral("Music folder"), QString(), this));
    // The row can't be built in the initialiser list, because buildPickerRow() uses _pathDisplay,
    // _folderIcon and _pathText, which are initialised after _pickerRow.
    _pickerRow = buildPickerRow();
    column->addWidget(_pickerRow);
    _pathField->setObjectName(kPathFieldKey);
    // The field and the two notes start hidden so they don't flash up before the first showView().
    _pathField->hide();
    column->addWidget(_pathField);
    _engineElsewhereNote->hide();
    column->addWidget(_engineElsewhereNote);
    _pickerUnavailableNote->hide();
    column->addWidget(_pickerUnavailableNote);
    column->addWidget(_pickerError);
    column->addWidget(_pathError);
    _manualToggle->setObjectName(kManualToggleKey);
    ThemeRoles::makeTextButton(_manualToggle, Palette::kAccent);
    column->addWidget(_manualToggle, 0, Qt::AlignLeft);
    _actionRow->addWidget(_skip, 0, Qt::AlignLeft);
    _actionRow->addStretch(1);
    _actionRow->addWidget(_scan, 0, Qt::AlignRight);
    column->addLayout(_actionRow);

    connect(_resume, &ResumeBanner::resumePressed, this, &FolderScreen::resumePressed);
    // textEdited fires for the user's typing but not for setText(), so code that fills the field
    // from a picked folder gets no pathEdited back and must update the view itself.
    connect(_pathField, &QLineEdit::textEdited, this, &FolderScreen::pathEdited);
    connect(_manualToggle, &QPushButton::clicked, this, &FolderScreen::manualTogglePressed);
    connect(_skip, &QPushButton::clicked, this, &FolderScreen::skipPressed);
    connect(_scan, &QPushButton::clicked, this, &FolderScreen::scanPressed);
}

// Moves the path display, made as a child of the screen, into a new row widget with the choose
// button. Hiding that row then hides both at once.
QWidget* FolderScreen::buildPickerRow()
{
    auto* row = new QWidget(this);
    auto* across = new QHBoxLayout(row);
    across->setContentsMargins(0, 0, 0, 0);
    across->setSpacing(12);

    _pathDisplay->setObjectName(kPathDisplayKey);
    _pathDisplay->setStyleSheet(pathDisplayStyle(Palette::kOutline));
    auto* inside = new QHBoxLayout(_pathDisplay);
    inside->setContentsMargins(12, 8, 12, 8);
    inside->setSpacing(8);
    inside->addWidget(_folderIcon);
    inside->addWidget(_pathText, 1);
    // Adding the frame to the row's layout makes the row its parent; the stretch of 1 gives it the
    // width the button leaves.
    across->addWidget(_pathDisplay, 1);

    auto* choose = OnboardingBlocks::secondaryButton(QStringLiteral("Choose folder…"), kChooseFolderKey, row);
    choose->setIcon(themeIcon(ThemeIcon::folderOpen, ThemeRoles::accentOnDark()));
    connect(choose, &QPushButton::clicked, this, &FolderScreen::chooseFolderPressed);
    across->addWidget(choose);
    return row;
}

// Can be called again with the same view: the icon, its text colour and the frame's style are
// touched only on a change, the rest is simply set anew.
void FolderScreen::showView(const FolderScreenView& view)
{
    _resume->showResume(view.resume);

    _pickerRow->setVisible(view.pickerOffered);
    const bool filled = !view.path.isEmpty();
    // _pathFilled starts false, so a first view with an empty path would look unchanged. The check
    // for a null pixmap makes that first call draw the open-folder icon all the same.
    if (filled != _pathFilled || _folderIcon->pixmap().isNull()) {
        _pathFilled = filled;
        _folderIcon->setPixmap(themeIcon(filled ? ThemeIcon::folder : ThemeIcon::folderOpen, QColor::fromRgba(Palette::kSecondaryText))
                                   .pixmap(kFolderIconPx, kFolderIconPx));
        ThemeRoles::setTextColor(_pathText, filled ? ThemeColors::kPrimaryText : Palette::kSecondaryText);
    }
    _pathText->setFullText(filled ? view.path : QStringLiteral("No folder chosen yet"));
    const bool marked = !view.pathError.isEmpty();
    // Setting a style sheet makes Qt restyle the frame, so it is done just when the error appears
    // or goes away, not on each keystroke. A changed error text alone leaves the frame as it is.
    if (marked != _pathMarked) {
        _pathMarked = marked;
        _pathDisplay->setStyleSheet(pathDisplayStyle(marked ? Palette::kFailure : Palette::kOutline));
    }

    // The field's visibility depends on manualEntry alone. When no picker is offered the toggle
    // below is hidden too, so the view has to set manualEntry itself or the user has no way to
    // enter a path.
    _pathField->setVisible(view.manualEntry);
    _pathField->setPlaceholderText(view.pathHint);
    _engineElsewhereNote->setVisible(view.engineElsewhere);
    _pickerUnavailableNote->setVisible(view.pickerUnavailable);
    _pickerError->setText(view.pickerError);
    _pathError->setText(view.pathError);
    _manualToggle->setVisible(view.pickerOffered);
    _manualToggle->setText(view.manualEntry ? QStringLiteral("Browse folders") : QStringLiteral("Type a path"));
    _scan->setEnabled(view.canScan);
}

void FolderScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitActionRow();
}

// Compares the width with both buttons' size hints plus the spacing, which the row takes from the
// column (12) as it sets none itself. With hints of 90 and 140 the row needs 242 px: it stacks at
// 241 and lies flat at 242. The column has no side margins, so the screen's width is the row's
// width; adding margins would mean subtracting them here.
void FolderScreen::fitActionRow()
{
    // The two ends of the row stack when they no longer fit side by side.
    const int needed = _skip->sizeHint().width() + _scan->sizeHint().width() + _actionRow->spacing();
    const auto direction = width() < needed ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    // A change of direction starts a new layout pass, so it is skipped while the direction stays
    // the same during a drag.
    if (_actionRow->direction() != direction)
        _actionRow->setDirection(direction);
}
