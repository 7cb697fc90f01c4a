/*
 * Drives DialogFolderPicker through real Qt file dialogs. Each test starts the pickFolder task,
 * finds the dialog among the children of the window, ends it by accepting, rejecting or destroying
 * it, and then waits until the task has answered.
 */
#include "platform/dialog_folder_picker.h"

#include "support/task_runner.h"

#include <QCoroTask>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class DialogFolderPickerTest : public ::testing::Test {
protected:
    // The dialog the picker opened over `window`, once it shows.
    QFileDialog* openDialog()
    {
        // Hidden dialogs, such as one already rejected, are passed over. The result stays null if
        // none shows before the wait ends, so callers assert on it.
        QFileDialog* shown = nullptr;
        TestSupport::waitUntil([&] {
            for (QFileDialog* dialog : window->findChildren<QFileDialog*>())
                shown = dialog->isVisible() ? dialog : shown;
            return shown != nullptr;
        });
        return shown;
    }

    DialogFolderPicker picker;
    QTemporaryDir music;
    // Held by pointer so that a test can destroy the window while a pick is still open.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
};

TEST_F(DialogFolderPickerTest, OpensADirectoryDialogAndAnswersTheChosenFolder)
{
    window->show();
    QDir(music.path()).mkdir(QStringLiteral("Albums"));
    const auto answer = TestSupport::start(picker.pickFolder(window.get(), music.path(), QStringLiteral("Use this folder")));
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(answer->done) << "the picker waits for the dialog without a loop of its own";
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Use this folder"));
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(music.path()).canonicalPath());
    EXPECT_TRUE(dialog->isModal());

    const QString albums = QDir(music.path()).filePath(QStringLiteral("Albums"));
    dialog->selectFile(albums);
    // accept() is protected in QFileDialog, so it is called by name through the meta-object; the
    // direct connection runs it before this line returns.
    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return answer->done; }));
    ASSERT_TRUE(answer->result);
    EXPECT_EQ(answer->result->kind, FolderPick::Kind::chosen);
    EXPECT_EQ(QDir(answer->result->folder).canonicalPath(), QDir(albums).canonicalPath());
}

TEST_F(DialogFolderPickerTest, ACancelledOrVanishedDialogAnswersNoFolder)
{
    window->show();
    const auto cancelled = TestSupport::start(picker.pickFolder(window.get(), QString(), QStringLiteral("Use this folder")));
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cancelled->done; }));
    EXPECT_EQ(cancelled->result, FolderPick::nothingChosen());

    const auto vanished = TestSupport::start(picker.pickFolder(window.get(), music.path(), QStringLiteral("Use this folder")));
    ASSERT_NE(openDialog(), nullptr);
    // The dialog is a child of the window and is deleted with it. The waiting task must still
    // finish, with the same answer as a cancelled pick.
    window.reset();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return vanished->done; }));
    EXPECT_EQ(vanished->result, FolderPick::nothingChosen());
}

}  // namespace
