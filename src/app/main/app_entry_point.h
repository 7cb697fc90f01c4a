#pragma once

// The one entry point that the host program resolves in the application
// library at run time. Nothing else crosses between the two but named
// method channels on the messenger handed in here.

class QMainWindow;
class MethodChannelMessenger;

extern "C" {

inline constexpr int kQuorbelHostAbiVersion = 1;
inline constexpr const char* kQuorbelAttachSymbol = "quorbel_app_attach";

struct QuorbelHostContext {
    int abiVersion;
    QMainWindow* window;                 // the host's main window; the application installs its view in it
    MethodChannelMessenger* messenger;   // lives as long as the window
};

// Answers 0 when the application was installed in the window.
using QuorbelAttachFunction = int (*)(const QuorbelHostContext*);
}
