#pragma once

// What became of a request to switch a section to an alternative main song.
enum class AffordanceStatus {
    binding,          // the engine applied the switch
    suggestion,       // the engine took it as a suggestion
    ignored,          // the role may not do it
    error,            // the engine refused it
    transportFailed,  // the request could not be sent, or failed on the way
    busy,             // the engine stayed busy through the busy retries
};
