#pragma once

// Where this device stands with the cloud account: `unknown` until the saved
// state is loaded.
enum class AccountStatus {
    unknown,
    signedOut,
    guest,
    signedIn,
};
