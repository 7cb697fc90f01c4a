#pragma once

#include <QString>

#include <chrono>

class Clipboard;
class OverlayHost;

// How long a failure snack bar stays, and its key.
struct FailureSnackBarOptions {
    std::chrono::milliseconds duration{6000};
    QString key;
};

// Shows the red failure snack bar behind whatever snack bar is on screen,
// with a "Details" action that opens the details dialog when `details` are
// not blank.
void showFailureSnackBar(OverlayHost& messenger, const QString& details, const QString& message,
                         const FailureSnackBarOptions& options, Clipboard& clipboard);
void showFailureSnackBar(OverlayHost& messenger, const QString& details, const QString& message,
                         const FailureSnackBarOptions& options = {});
