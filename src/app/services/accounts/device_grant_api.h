#pragma once

#include "services/accounts/auth_transport.h"
#include "services/accounts/device_approval_link.h"
#include "services/accounts/device_grant_view.h"

#include <QCoroFwd>
#include <QString>

// Looks up, approves or denies another computer's pending sign-in on the
// cloud accounts service, for a device signed in to the account. Each call is
// one POST with the access token and the link's user code and host install
// id; every failure is an `AuthApiError`. It never retries and never logs.
class DeviceGrantApi final {
public:
    DeviceGrantApi(QString baseUrl, AuthTransport transport);

    // The accounts service this build names, over HTTP.
    [[nodiscard]] static DeviceGrantApi production();

    // Fails with "bad_response" when the reply names another computer than the link.
    QCoro::Task<DeviceGrantView> lookup(DeviceApprovalLink link, QString accessToken) const;
    QCoro::Task<void> approve(DeviceApprovalLink link, QString accessToken) const;
    QCoro::Task<void> deny(DeviceApprovalLink link, QString accessToken) const;

private:
    [[nodiscard]] AuthRequest request(const QString& path, const DeviceApprovalLink& link,
                                      const QString& accessToken) const;

    QString _baseUrl;
    AuthTransport _transport;
};
