/*
 * Builds two dialogs, one to rename a mix and one to delete it, shows them on the given host and
 * returns them to the caller. Each function assembles the content first, then the buttons, and
 * then shows the dialog. The confirming lambdas hold copies of the name and callback, so the
 * answer can arrive long after the function has returned.
 */
#include "widgets/saved_mixes/mix_name_dialogs.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "widgets/mix_launcher/launch_sheet.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/theme/theme_roles.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace MixNameDialogs {

namespace {

QPushButton* filled(QPushButton* button, QRgb color)
{
    LaunchSheet::makeFilled(button);
    // A colour other than the accent, as for the delete button, replaces just the Button role and
    // keeps the rest of the button's palette.
    if (color != Palette::kAccent) {
        QPalette colours = button->palette();
        colours.setColor(QPalette::Button, QColor::fromRgba(color));
        button->setPalette(colours);
    }
    return button;
}

}  // namespace

OverlayDialog* showRenameDialog(OverlayHost& host, const QString& name,
                                std::function<void(const QString& name, const QString& newName)> onRename)
{
    auto* dialog = new OverlayDialog(kRenameDialog);
    dialog->setTitle(QStringLiteral("Rename mix"));
    auto* body = new QWidget(dialog);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(QStringLiteral("New name"), body);
    ThemeRoles::makeCaption(caption);
    column->addWidget(caption);
    auto* field = new QLineEdit(name, body);
    field->setObjectName(kRenameField);
    field->setAccessibleName(QStringLiteral("New name"));
    caption->setBuddy(field);
    column->addWidget(field);
    dialog->setContent(body);

    const auto confirm = [dialog, field, name, onRename] {
        // Both the Rename button and Enter run this lambda; the check stops a second trigger from
        // renaming again once the first has closed the dialog.
        if (dialog->isClosed())
            return;
        const QString newName = field->text().trimmed();
        dialog->close();
        // For a mix named "Mix 1", the text " Mix 1 " trims to the old name and a blank field to
        // nothing; both close the dialog without a rename.
        if (!newName.isEmpty() && newName != name && onRename)
            onRename(name, newName);
    };
    dialog->addCloseAction(QStringLiteral("Cancel"), kRenameCancel);
    filled(dialog->addAction(QStringLiteral("Rename"), kRenameConfirm, confirm), Palette::kAccent);
    QObject::connect(field, &QLineEdit::returnPressed, dialog, confirm);
    host.showDialog(dialog);
    field->setFocus();
    // Selecting the whole old name lets the first keystroke replace it.
    field->selectAll();
    return dialog;
}

OverlayDialog* showDeleteDialog(OverlayHost& host, const QString& name, std::function<void(const QString& name)> onDelete)
{
    auto* dialog = new OverlayDialog(kDeleteDialog);
    dialog->setTitle(QStringLiteral("Delete mix?"));
    auto* text = new QLabel(ProductCopy::mixLibraryPanelDeleteConfirmation(name), dialog);
    text->setObjectName(kDeleteText);
    // The sentence is built from the mix name, and plain text keeps markup characters in a name
    // literal.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    dialog->setContent(text);
    dialog->addCloseAction(QStringLiteral("Cancel"), kDeleteCancel);
    filled(dialog->addAction(QStringLiteral("Delete"), kDeleteConfirm,
                             [dialog, name, onDelete] {
                                 dialog->close();
                                 if (onDelete)
                                     onDelete(name);
                             }),
           Palette::kFailure);
    host.showDialog(dialog);
    return dialog;
}

}  // namespace MixNameDialogs
