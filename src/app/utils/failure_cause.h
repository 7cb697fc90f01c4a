#pragma once

// Why an engine request failed, as far as the person using the app is concerned.
enum class FailureCause {
    busy,          // the engine stayed busy through the retries
    notConfirmed,  // no reply in time: the request may or may not have worked
    disconnected,  // not connected when the request was made
    connecting,    // still waiting for the engine build check
    unexplained,   // connected, but the request failed for another reason
};
