/*
 * Turns a failed account call into one sentence for the user. The overload for an exception_ptr
 * unwraps the failure and hands an AuthApiError to the other overload, which looks its machine
 * code up in a table built on first use. Only that code picks the sentence; status and detail play
 * no part. A code outside the table gets a sign-in fallback, and a failure of another type gets a
 * more general one.
 */
#include "services/accounts/auth_error_message.h"

#include "constants/build_settings.h"
#include "services/accounts/auth_api_error.h"

#include <QHash>

namespace {

QString supportEmail()
{
    return QString::fromUtf8(BuildSettings::kSupportEmail);
}

const QHash<QString, QString>& sentencesByCode()
{
    // The lambda runs once, on the first call, and C++ guards that initialisation against
    // concurrent callers. Later calls share the same table, so the returned reference stays valid
    // until static destruction at exit.
    static const QHash<QString, QString> sentences = [] {
        // Shared by the three codes whose remedy is the same: signing in again.
        const QString signedOut = QStringLiteral("You've been signed out. Sign in again.");
        const QString appleDidNotConfirm = QStringLiteral("Apple couldn't confirm your sign-in. Try again, or use your email.");
        return QHash<QString, QString>{
            {QStringLiteral("invalid_code"),
             QStringLiteral("That code isn't right, or it expired. Check your email, or ask for a new code.")},
            {QStringLiteral("rate_limited"), QStringLiteral("Too many codes requested. Wait an hour, then try again.")},
            {QStringLiteral("signups_closed"),
             QStringLiteral("New accounts are paused right now. If you already have one, sign in with the same email "
                            "as before, or email ")
                 + supportEmail() + u'.'},
            {QStringLiteral("turnstile_failed"), QStringLiteral("Couldn't confirm you're a person. Try again.")},
            {QStringLiteral("bad_request"), QStringLiteral("Check the email address and try again.")},
            {QStringLiteral("account_deleted"), QStringLiteral("This account was deleted. You're signed out on this device.")},
            {QStringLiteral("account_suspended"),
             QStringLiteral("This account is suspended. Email ") + supportEmail() + QStringLiteral(" for help.")},
            {QStringLiteral("invalid_refresh"), signedOut},
            {QStringLiteral("unauthorized"), signedOut},
            {QStringLiteral("no_session"), signedOut},
            {QStringLiteral("guid_taken"),
             QStringLiteral("This device is linked to a different account. Sign in to that account, or contact us to "
                            "move it.")},
            {QStringLiteral("email_not_configured"), QStringLiteral("Email sign-in isn't available yet. Try again later.")},
            {QStringLiteral("google_not_configured"),
             QStringLiteral("Google sign-in isn't available yet. Use your email instead.")},
            {QStringLiteral("invalid_google_token"),
             QStringLiteral("Google couldn't confirm your sign-in. Try again, or use your email.")},
            {QStringLiteral("apple_not_configured"),
             QStringLiteral("Apple sign-in isn't available yet. Use your email instead.")},
            {QStringLiteral("invalid_apple_token"), appleDidNotConfirm},
            {QStringLiteral("invalid_apple_code"), appleDidNotConfirm},
            {QStringLiteral("apple_unreachable"),
             QStringLiteral("Couldn't reach Apple. Try again in a moment, or use your email.")},
            {QStringLiteral("network"),
             QStringLiteral("Couldn't reach Quorbel. Check your internet connection, then try again.")},
            {QStringLiteral("engine_claimed_other_account"),
             QStringLiteral("This computer is signed in to a different account. Sign out in Settings, then sign in "
                            "again.")},
        };
    }();
    return sentences;
}

}  // namespace

QString authErrorMessage(const AuthApiError& error)
{
    // The lookup is an exact, case-sensitive match, and the second argument answers for a code the
    // table lacks.
    return sentencesByCode().value(error.error(), QStringLiteral("Couldn't sign you in. Try again."));
}

QString authErrorMessage(const std::exception_ptr& error)
{
    try {
        // Rethrowing gives the catch clauses below the typed exception. A null pointer must not be
        // rethrown, so it skips to the last return.
        if (error)
            std::rethrow_exception(error);
    } catch (const AuthApiError& failure) {
        return authErrorMessage(failure);
    } catch (...) {
    }
    // Reached for a null pointer and for exceptions of other types, which the empty catch-all
    // absorbs instead of passing on.
    return QStringLiteral("Couldn't finish that. Try again.");
}
