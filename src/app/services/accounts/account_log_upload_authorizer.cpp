/*
 * Chooses how a log post is authorized from the account's state at the time of the post, not when
 * the authorizer was made. The returned function holds a guarded pointer to the store, and
 * signed-in posts pass through a wrapper that turns an HTTP 401 into the error the store reacts
 * to.
 */
#include "services/accounts/account_log_upload_authorizer.h"

#include "services/accounts/auth_api_error.h"
#include "services/app_log/log_upload_deferred.h"
#include "state/account_store.h"

#include <QPointer>
#include <QCoroTask>

namespace {

// A 401 answer becomes the store's unauthorized error, which makes it refresh the token.
QCoro::Task<LogUploadResponse> postRefusingUnauthorized(LogUploadPost post, QString accessToken)
{
    QCoro::Task<LogUploadResponse> posting = post(std::move(accessToken));
    LogUploadResponse response = co_await posting;
    // Other statuses, failures included, go back to the caller as ordinary responses.
    if (response.statusCode == 401)
        throw AuthApiError::unauthorized();
    co_return response;
}

QCoro::Task<LogUploadResponse> authorizeWithAccount(QPointer<AccountStore> store, LogUploadPost post)
{
    // Throwing here means nothing is posted; a destroyed store is handled as one not loaded.
    if (!store || store->status() == AccountStatus::unknown)
        throw LogUploadDeferred(LogUploadDeferred::kAccountNotLoaded);
    if (store->status() != AccountStatus::signedIn) {
        QCoro::Task<LogUploadResponse> posting = post(std::nullopt);
        LogUploadResponse response = co_await posting;
        co_return response;
    }
    // Keeps its own copy of `post` because the store may call it a second time with a refreshed
    // token.
    std::function<QCoro::Task<LogUploadResponse>(QString)> call = [post](QString accessToken) {
        return postRefusingUnauthorized(post, std::move(accessToken));
    };
    QCoro::Task<LogUploadResponse> posting = store->authorized(std::move(call));
    LogUploadResponse response = co_await posting;
    co_return response;
}

}  // namespace

LogUploadAuthorizer accountLogUploadAuthorizer(AccountStore& store)
{
    return [store = QPointer<AccountStore>(&store)](LogUploadPost post) {
        return authorizeWithAccount(store, std::move(post));
    };
}
