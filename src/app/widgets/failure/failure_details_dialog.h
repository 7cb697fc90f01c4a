#pragma once

#include <QString>

class Clipboard;
class OverlayDialog;
class OverlayHost;

// Opens the dialog of a failure over the page: the sentence, then its
// details already expanded, and "Close". Its `closed` signal tells when it
// is gone.
OverlayDialog* showFailureDetailsDialog(OverlayHost& context, const QString& details, const QString& message,
                                        Clipboard& clipboard);
