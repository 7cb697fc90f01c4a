#pragma once

#include "services/app_log/log_upload_response.h"

#include <QCoroFwd>
#include <QString>

#include <functional>
#include <optional>

class AccountStore;

// One post of log records, given the access token to send (none: no token).
using LogUploadPost = std::function<QCoro::Task<LogUploadResponse>(std::optional<QString> accessToken)>;
// Runs a post with whatever credentials the account allows.
using LogUploadAuthorizer = std::function<QCoro::Task<LogUploadResponse>(LogUploadPost post)>;

// Defers the post while the account state is not loaded, runs it through
// `AccountStore::authorized` when signed in (an HTTP 401 answer then refreshes
// the token once and posts again), and without a token otherwise.
[[nodiscard]] LogUploadAuthorizer accountLogUploadAuthorizer(AccountStore& store);
