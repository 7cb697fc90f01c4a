#pragma once

#include "platform/method_channel_messenger.h"

#include <QCoroFwd>
#include <QString>
#include <QVariant>

// One named channel on the host's messenger. Without a messenger every call
// answers "not implemented", as a host that installed no handler would.
class MethodChannel final {
public:
    MethodChannel(QString name, MethodChannelMessenger* messenger);

    [[nodiscard]] const QString& name() const { return _name; }

    QCoro::Task<MethodCallResult> invoke(QString method, QVariant arguments = {}) const;
    void setMethodCallHandler(MethodChannelMessenger::Handler handler) const;

private:
    QString _name;
    MethodChannelMessenger* _messenger;
};
