#pragma once

#include "services/discovery/host_lan_address.h"

#include <QCoroFwd>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class Clipboard;
class QLabel;
class QToolButton;
class QVBoxLayout;

// "Address guests connect to": this computer's first LAN address with the
// engine's port, to copy, a hint about it, and the other addresses. Shows
// nothing until the detection ran (once, when the section is made).
class ThisPcAddressSection final : public QWidget {
    Q_OBJECT

public:
    using Detect = std::function<QCoro::Task<QList<HostLanAddress>>()>;

    static inline const QString kAddressKey = QStringLiteral("this-pc-address");
    static inline const QString kCopyKey = QStringLiteral("this-pc-address-copy");
    static inline const QString kHintKey = QStringLiteral("this-pc-address-hint");
    static inline const QString kOthersKey = QStringLiteral("this-pc-address-others");
    static inline const QString kNoneKey = QStringLiteral("this-pc-address-none");
    static inline const QString kCopiedKey = QStringLiteral("this-pc-address-copied");
    static constexpr qint64 kCopiedMs = 2000;

    ThisPcAddressSection(int port, Detect detect, Clipboard& clipboard, QWidget* parent = nullptr);

    void setPort(int port);
    [[nodiscard]] bool detected() const { return _addresses.has_value(); }

private:
    QCoro::Task<void> detect(Detect detector);
    void withAddresses();
    void copyAddress();

    int _port;
    Clipboard& _clipboard;
    std::optional<QList<HostLanAddress>> _addresses;
    QVBoxLayout* _column;
    QWidget* _content = nullptr;
};
