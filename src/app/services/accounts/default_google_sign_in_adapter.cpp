/*
 * Selects the loopback browser flow, with its production settings, as the adapter callers get.
 */
#include "services/accounts/default_google_sign_in_adapter.h"

#include "services/accounts/desktop_loopback_google_sign_in_adapter.h"

std::unique_ptr<GoogleSignInAdapter> defaultGoogleSignInAdapter()
{
    return std::make_unique<DesktopLoopbackGoogleSignInAdapter>(DesktopLoopbackGoogleSignInAdapter::productionSettings());
}
