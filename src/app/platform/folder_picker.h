#pragma once

#include "platform/folder_pick.h"

#include <QCoroFwd>
#include <QString>

class QWidget;

// Lets the user choose one folder of this computer, behind a seam so tests
// can answer in its place. The picker only names the folder: nothing under
// it is opened or listed here.
class FolderPicker {
public:
    virtual ~FolderPicker() = default;

    // Asks for one folder over `window`, starting in `startFolder` when it is
    // not empty, with `acceptLabel` on the confirm button. Never throws: a
    // platform failure is an answer of its own.
    virtual QCoro::Task<FolderPick> pickFolder(QWidget* window, QString startFolder, QString acceptLabel) = 0;
};
