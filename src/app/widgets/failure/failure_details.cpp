/*
 * Shows failure text behind a toggle, with a button that copies it and reports the result in its
 * own label. The text, the expanded flag and the copy result are the whole state; toggle(), copy()
 * and setDetails() change them and then call refresh(), which brings the widgets into line. The
 * clipboard is held by reference and must outlive this widget.
 */
#include "widgets/failure/failure_details.h"

#include "constants/palette.h"
#include "platform/clipboard.h"
#include "platform/debug_console.h"
#include "widgets/shown_in_layout.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kBodyPadding = 12;

// fromRgba() keeps the alpha channel, which the QColor constructor taking a QRgb ignores.
QColor rgba(QRgb value)
{
    return QColor::fromRgba(value);
}

}  // namespace

FailureDetails::FailureDetails(const QString& details, bool initiallyExpanded, Clipboard& clipboard, QWidget* parent)
    : QWidget(parent)
    , _clipboard(clipboard)
    , _details(details)
    , _expanded(initiallyExpanded)
    , _toggle(new QPushButton(QStringLiteral("Details"), this))
    , _body(new QLabel(this))
    , _copy(new QPushButton(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Makes the layout's minimum size the widget's own, so expanding the text claims the height it
    // needs instead of being squeezed.
    column->setSizeConstraint(QLayout::SetMinimumSize);

    _toggle->setObjectName(kToggleKey);
    _toggle->setAccessibleName(QStringLiteral("Details"));
    ThemeRoles::makeTextButton(_toggle, Palette::kSecondaryText);
    _toggle->setLayoutDirection(Qt::RightToLeft);  // the chevron after the label
    connect(_toggle, &QPushButton::clicked, this, &FailureDetails::toggle);
    // The toggle runs right to left, which would mirror a plain AlignLeft to the right edge;
    // AlignAbsolute keeps it on the left.
    column->addWidget(_toggle, 0, Qt::AlignLeft | Qt::AlignAbsolute);

    _body->setObjectName(kBodyKey);
    _body->setTextFormat(Qt::PlainText);
    _body->setWordWrap(true);
    _body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    _body->setFont(TypeScale::monospaceFont());
    _body->setMargin(kBodyPadding);
    ThemeRoles::setBackground(_body, Palette::kBackground);
    column->addWidget(_body);

    _copy->setObjectName(kCopyKey);
    ThemeRoles::makeTextButton(_copy, Palette::kAccent);
    connect(_copy, &QPushButton::clicked, this, &FailureDetails::copy);
    column->addWidget(_copy, 0, Qt::AlignLeft);

    // Runs last because it reads and sets all three child widgets.
    refresh();
}

void FailureDetails::setDetails(const QString& details)
{
    if (details == _details)
        return;
    _details = details;
    _copyResult = CopyResult::notYetCopied;
    refresh();
}

void FailureDetails::toggle()
{
    _expanded = !_expanded;
    refresh();
}

void FailureDetails::copy()
{
    // A copy of its own, so that the comparison below still sees the text that was sent to the
    // clipboard.
    const QString copied = _details;
    // A filled optional carries the error text; an empty one means the copy succeeded.
    const std::optional<QString> error = _clipboard.setText(copied);
    if (error)
        DebugConsole::print(QStringLiteral("FailureDetails: copy failed: ") + *error);
    // A result for details that changed meanwhile belongs to nothing on screen.
    if (copied != _details)
        return;
    _copyResult = error ? CopyResult::copyFailed : CopyResult::copied;
    refresh();
}

// Trimming only decides whether there is anything to show; the body and the clipboard get the text
// unchanged. For blank details the children keep their old contents while the widget is hidden,
// and the next text that isn't blank rewrites them all.
void FailureDetails::refresh()
{
    const bool blank = _details.trimmed().isEmpty();
    setShownInLayout(this, !blank);
    if (blank)
        return;

    // What assistive technology reads for the toggle's state.
    _toggle->setAccessibleDescription(_expanded ? QStringLiteral("expanded") : QStringLiteral("collapsed"));
    _toggle->setIcon(themeIcon(_expanded ? ThemeIcon::chevronUp : ThemeIcon::chevronDown, rgba(Palette::kSecondaryText)));
    _body->setText(_details);
    _body->setVisible(_expanded);
    _copy->setVisible(_expanded);
    // The result stays on the button until the details change or it is pressed again; no timer
    // puts the first label back.
    switch (_copyResult) {
    case CopyResult::notYetCopied:
        _copy->setIcon(themeIcon(ThemeIcon::copy, ThemeRoles::accentOnDark()));
        _copy->setText(QStringLiteral("Copy details"));
        break;
    case CopyResult::copied:
        _copy->setIcon(themeIcon(ThemeIcon::check, rgba(Palette::kSuccess)));
        _copy->setText(QStringLiteral("Copied"));
        break;
    case CopyResult::copyFailed:
        _copy->setIcon(themeIcon(ThemeIcon::error, rgba(Palette::kFailureSnackBar)));
        _copy->setText(QStringLiteral("Couldn't copy"));
        break;
    }
}
