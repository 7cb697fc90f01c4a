/*
 * Shows the folder dialog, suspends until it has finished and turns its result into a
 * `FolderPick`. Cancelling, an empty selection and a dialog destroyed meanwhile all answer
 * `nothingChosen`.
 */
#include "platform/dialog_folder_picker.h"

#include "utils/signal_once.h"

#include <QCoroTask>
#include <QFileDialog>
#include <QPointer>

QCoro::Task<FolderPick> DialogFolderPicker::pickFolder(QWidget* window, QString startFolder, QString acceptLabel)
{
    // The window owns the dialog and may destroy it during the wait; the pointer then turns null,
    // which is checked before the result is read.
    QPointer<QFileDialog> dialog = new QFileDialog(window);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setLabelText(QFileDialog::Accept, acceptLabel);
    if (!startFolder.isEmpty())
        dialog->setDirectory(startFolder);
    SignalOnce finished(dialog.data(), &QFileDialog::finished);
    dialog->open();
    if (!co_await finished || !dialog)
        co_return FolderPick::nothingChosen();
    const bool accepted = dialog->result() == QDialog::Accepted;
    const QStringList chosen = dialog->selectedFiles();
    dialog->deleteLater();
    if (!accepted || chosen.isEmpty() || chosen.constFirst().isEmpty())
        co_return FolderPick::nothingChosen();
    co_return FolderPick::chosenFolder(chosen.constFirst());
}
