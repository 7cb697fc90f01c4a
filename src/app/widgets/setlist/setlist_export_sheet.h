#pragma once

#include "models/mix/setlist_export.h"

#include <QString>

#include <functional>

class Clipboard;
class OverlayDialog;
class OverlayHost;
class QWidget;
class SetlistHostYourOwn;

// The two sheets of a setlist export, shown as bottom sheets over the page.
namespace SetlistExportSheet {

inline const QString kSavedKey = QStringLiteral("setlist-export-sheet");
inline const QString kErrorKey = QStringLiteral("setlist-export-error-sheet");
inline const QString kSubtitleKey = QStringLiteral("setlist-export-subtitle");
inline const QString kCopyMarkdownKey = QStringLiteral("setlist-export-copy-markdown");
inline const QString kCopyTextKey = QStringLiteral("setlist-export-copy-text");
inline const QString kSaveKey = QStringLiteral("setlist-export-save");
inline const QString kDoneKey = QStringLiteral("setlist-export-done");
inline const QString kCopiedKey = QStringLiteral("setlist-export-copied");
inline const QString kSaveFailedKey = QStringLiteral("setlist-export-save-failed");
inline const QString kCardSlotKey = QStringLiteral("setlist-export-host-your-own");

// Answers the local file to save to, or "" when the user cancelled.
using SaveFileChooser = std::function<QString(QWidget* parent)>;

struct Services {
    Clipboard* clipboard = nullptr;
    SaveFileChooser chooseSaveFile;     // none: a file dialog
    SetlistHostYourOwn* hostYourOwn = nullptr;  // none: no invitation card
};

// "Setlist saved": the count and path, copy as Markdown or plain text, save
// the Markdown to a file of the user's choice, and the "Host your own" card.
OverlayDialog* showSaved(OverlayHost& host, const SetlistExport& setlist, const Services& services);
// "Couldn't export the setlist" with the copyable details.
OverlayDialog* showError(OverlayHost& host, const QString& details, Clipboard& clipboard);

}  // namespace SetlistExportSheet
