#pragma once

#include "platform/network_kind.h"
#include "services/accounts/account_log_upload_authorizer.h"
#include "utils/json_writer.h"

#include <QCoroFwd>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class MeteredLogUploadBudget;
class PreferenceStore;
class QNetworkAccessManager;

// Posts one batch of session records to the log service's "/api/logs" as a
// gzip-compressed JSON body, with a bearer token when the account allows one,
// and answers the log sync's acknowledgement or fails. On a metered or unknown
// link every post is first charged to the daily budget.
class AppLogDirectUploader final : public QObject {
    Q_OBJECT

public:
    using NetworkKindSource = std::function<NetworkKind()>;
    // The account id current for an install class; none while the account state is not loaded.
    using AccountIdSource = std::function<std::optional<QString>(const QString& installClass)>;

    static constexpr qint64 kRequestTimeoutMs = 20000;
    static constexpr int kCompressionLevel = 6;
    static inline const QString kReleaseChannel = QStringLiteral("beta");
    static inline const QString kUserAgent = QStringLiteral("QuorbelApp/log-upload");

    // `baseUrl` is the log service's base address; it must be https (or on
    // this computer), else every post is refused before anything is sent.
    AppLogDirectUploader(const QString& baseUrl, LogUploadAuthorizer authorizer, NetworkKindSource networkKind,
                         AccountIdSource accountId, PreferenceStore& preferences, Clock& clock,
                         QObject* parent = nullptr);
    ~AppLogDirectUploader() override;

    // The log sync's send function: takes {session_id, header, records, seq}
    // and answers {status: "ok", acked_seq: seq}, or fails.
    QCoro::Task<OrderedJson> send(OrderedJson request);

    [[nodiscard]] const QUrl& uploadUrl() const { return _uploadUrl; }

    // The app version when it is a release build stamp ("0.12.4", "v1.2.3-rc.1"), else none.
    [[nodiscard]] static std::optional<QString> buildStampFor(const QString& appVersion);
    // The build switch never turns the upload off; it only explains a value that asked to.
    static bool resolveAppLogUploadEnabled(const QString& switchValue);

private:
    struct PreparedPost;

    static QCoro::Task<LogUploadResponse> postOnce(QPointer<AppLogDirectUploader> self,
                                                   std::shared_ptr<const PreparedPost> prepared,
                                                   std::optional<QString> accessToken);
    QCoro::Task<void> chargeIfMetered(qint64 bytes);
    QCoro::Task<LogUploadResponse> transmit(std::shared_ptr<const PreparedPost> prepared,
                                            std::optional<QString> accessToken);

    const QUrl _uploadUrl;
    const bool _secureAddress;
    const LogUploadAuthorizer _authorizer;
    const NetworkKindSource _networkKind;
    const AccountIdSource _accountId;
    PreferenceStore& _preferences;
    Clock& _clock;
    QNetworkAccessManager* _network;
    std::unique_ptr<MeteredLogUploadBudget> _budget;  // made on the first charge
};
