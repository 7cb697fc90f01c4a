/*
 * Builds a function that posts log records with the credentials the account state allows. An
 * unloaded account defers the post, a signed-in one goes through the store's authorized call, and
 * other states post without a token.
 */
#include "services/account_log_upload_authorizer.h"

#include "services/auth_api_error.h"
#include "services/log_upload_deferred.h"
#include "state/account_store.h"

#include <QPointer>

namespace {

// A 401 answer becomes the store's unauthorized error, which makes it refresh the token.
QCoro::Task<LogUploadResponse> postRefusingUnauthorized(LogUploadPost post, QString accessToken)
{
    LogUploadResponse response = co_await post(std::move(accessToken));
    if (response.statusCode == 401)
        throw AuthApiError::unauthorized();
    co_return response;
}

QCoro::Task<LogUploadResponse> authorizeWithAccount(QPointer<AccountStore> store, LogUploadPost post)
{
    // The guarded pointer is null once the store is destroyed, which is treated like an account
    // not yet loaded.
    if (!store || store->status() == AccountStatus::unknown)
        throw LogUploadDeferred(LogUploadDeferred::kAccountNotLoaded);
    if (store->status() != AccountStatus::signedIn)
        co_return co_await post(std::nullopt);
    // The lambda copies `post` rather than moving it, so it can be called more than once.
    co_return co_await store->authorized<LogUploadResponse>(
        [post](QString accessToken) { return postRefusingUnauthorized(post, std::move(accessToken)); });
}

}  // namespace

LogUploadAuthorizer accountLogUploadAuthorizer(AccountStore& store)
{
    return [store = QPointer<AccountStore>(&store)](LogUploadPost post) {
        return authorizeWithAccount(store, std::move(post));
    };
}
