#pragma once

#include <stdexcept>

// Google finished without giving an id token. The text form is for logs only.
class GoogleSignInNoIdToken final : public std::runtime_error {
public:
    GoogleSignInNoIdToken()
        : std::runtime_error(
              "GoogleSignInNoIdToken(no idToken on the account — check that serverClientId is the WEB client id)")
    {
    }
};
