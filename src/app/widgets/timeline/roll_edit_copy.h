/*
 * Holds the wording in one place, so that a check made before sending and a refusal that comes
 * back from the host can show the same sentence, as with `kAlreadyPlayed`.
 */
#pragma once

#include <QString>

// The timeline's own sentences for its edit gestures.
namespace RollEditCopy {

inline const QString kNotConnected = QStringLiteral("Not connected to the host. Try again once it's back.");
inline const QString kMainLaneNotEditable = QStringLiteral("The main lane can't be edited. Swipe the vocal lanes above.");
inline const QString kMainLaneNoAdvance =
    QStringLiteral("Swiping down only switches vocals. Try it on a vocal lane above.");
inline const QString kAlreadyPlayed = QStringLiteral("That part has already played.");
inline const QString kUnclearVocal = QStringLiteral("Couldn't tell which vocal that was. Try another one.");
inline const QString kPartChanged = QStringLiteral("That part just changed. Refreshing…");
inline const QString kNothingToExtend = QStringLiteral("That vocal has nothing left to extend.");
inline const QString kUnclearLine = QStringLiteral("Couldn't tell which line that was. Try again on the lyrics.");
inline const QString kHostOnly = QStringLiteral("Only the host can change the mix.");
inline const QString kHostBusy = QStringLiteral("The host is busy. Try again in a moment.");
inline const QString kNoMoreAlternatives = QStringLiteral("No more alternatives for that vocal.");
inline const QString kEditFallback = QStringLiteral("Couldn't apply that edit. Try again.");
// Serves both as the fallback for a refused main switch and for a refused vocal advance.
inline const QString kSwitchFallback = QStringLiteral("Couldn't make that switch. Try again.");

// These four are phrases, not sentences: lower case and without a full stop, because they are
// handed to `FailureCopy::sentenceFor` as the thing that failed and are logged with " failed"
// after them. A full sentence here would break both.
inline const QString kExtendAction = QStringLiteral("extend that part");
inline const QString kDismissAction = QStringLiteral("dismiss that part");
inline const QString kAdvanceAction = QStringLiteral("switch that vocal");
inline const QString kUndoAction = QStringLiteral("undo that edit");

}  // namespace RollEditCopy
