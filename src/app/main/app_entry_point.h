#pragma once

// The one entry point that the host program resolves in the application
// library at run time. Nothing else crosses between the two but named
// method channels on the messenger handed in here.

class QMainWindow;
class MethodChannelMessenger;

extern "C" {

inline constexpr int kQuorbelHostAbiVersion = 2;
inline constexpr const char* kQuorbelAttachSymbol = "quorbel_app_attach";

// Hands the application the text of an exception that escaped an event
// handler, caught where the host dispatches events.
using QuorbelEventErrorHook = void (*)(const char* what);

struct QuorbelHostContext {
    int abiVersion;
    QMainWindow* window;                 // the host's main window; the application installs its view in it
    MethodChannelMessenger* messenger;   // lives as long as the window
    QuorbelEventErrorHook* eventErrorHook;  // the host's slot; the application sets it while attaching
};

// Answers 0 when the application was installed in the window.
using QuorbelAttachFunction = int (*)(const QuorbelHostContext*);
}
