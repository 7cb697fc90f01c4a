/*
 * Sorts a Google sign-in failure into a kind by its exception type, then picks the user's sentence
 * or the log's code from that kind. Both go through `googleFailureKindOf`, so they agree on what
 * happened.
 */
#include "services/accounts/google_sign_in_error_message.h"

#include "services/accounts/auth_api_error.h"
#include "services/accounts/auth_error_message.h"
#include "services/accounts/google_sign_in_browser_flow_failed.h"
#include "services/accounts/google_sign_in_no_id_token.h"
#include "services/accounts/google_sign_in_unavailable.h"

#include <nlohmann/json.hpp>

namespace {

enum class GoogleFailureKind { noIdToken, unavailable, browserFlowFailed, exchangeFailed, unexpected };

GoogleFailureKind googleFailureKindOf(const std::exception_ptr& error)
{
    // Rethrowing is how the type inside an `exception_ptr` is found. A null pointer throws nothing
    // and, like a type not listed here, ends as `unexpected`.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const GoogleSignInNoIdToken&) {
        return GoogleFailureKind::noIdToken;
    } catch (const GoogleSignInUnavailable&) {
        return GoogleFailureKind::unavailable;
    } catch (const GoogleSignInBrowserFlowFailed&) {
        return GoogleFailureKind::browserFlowFailed;
    } catch (const AuthApiError&) {
        return GoogleFailureKind::exchangeFailed;
    } catch (...) {
    }
    return GoogleFailureKind::unexpected;
}

}  // namespace

QString googleSignInErrorMessage(const std::exception_ptr& error)
{
    switch (googleFailureKindOf(error)) {
    case GoogleFailureKind::noIdToken:
        return QStringLiteral("Google didn't finish signing you in. Use your email instead.");
    case GoogleFailureKind::unavailable:
        return QStringLiteral("Google sign-in isn't available on this device. Use your email instead.");
    case GoogleFailureKind::browserFlowFailed:
        return QStringLiteral("Google sign-in didn't finish in your browser. Try again, or use your email.");
    // These two have no Google wording and leave the switch for `authErrorMessage`, which gets the
    // original error because the kind no longer holds its details.
    case GoogleFailureKind::exchangeFailed:
    case GoogleFailureKind::unexpected: break;
    }
    return authErrorMessage(error);
}

OrderedJson googleSignInDiagnostic(const std::exception_ptr& error)
{
    // Preset to the fallback, so `unexpected` needs no assignment. Only this fixed word enters the
    // detail, not the exception's own message.
    const char* code = "unexpected_failure";
    switch (googleFailureKindOf(error)) {
    case GoogleFailureKind::noIdToken: code = "no_id_token"; break;
    case GoogleFailureKind::unavailable: code = "unavailable"; break;
    case GoogleFailureKind::browserFlowFailed: code = "browser_flow_failed"; break;
    case GoogleFailureKind::exchangeFailed: code = "server_exchange_failed"; break;
    case GoogleFailureKind::unexpected: break;
    }
    OrderedJson detail = OrderedJson::object();
    detail["code"] = code;
    return detail;
}
