#pragma once

#include "platform/folder_picker.h"

// The desktop's folder dialog (the portal's where the platform theme uses
// one). It is opened window-modal with `open()` and awaited on its
// `finished` signal, so no nested event loop runs inside the awaiting
// coroutine; a dialog closed with its window answers no folder.
class DialogFolderPicker final : public FolderPicker {
public:
    QCoro::Task<FolderPick> pickFolder(QWidget* window, QString startFolder, QString acceptLabel) override;
};
