#pragma once

#include "services/accounts/google_sign_in_adapter.h"

#include <memory>

// The Google sign-in method of this platform: the browser flow on loopback.
[[nodiscard]] std::unique_ptr<GoogleSignInAdapter> defaultGoogleSignInAdapter();
