#pragma once

#include "widgets/guests/clipboard_join_offer.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class AccountStore;
class Clipboard;
class GuestSessionStore;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The full-screen page of a device joining someone else's mix: it asks for
// the host's join link (and, if need be, a typed address), shows the join's
// progress and, when the join fails, says why and offers what fits. The two
// fields keep their text for as long as the page lives.
class JoinFlowPage final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kObjectName = QStringLiteral("join-flow-page");
    static constexpr int kMaxWidth = 460;

    struct Inputs {
        GuestSessionStore* session = nullptr;
        // Returns the session to idle: the root gate's way out of joining.
        std::function<void()> leave;
        ClipboardJoinOffer::ClipboardRead readClipboard;
        // For the signed-out hint; absent hides it.
        AccountStore* account = nullptr;
        // Where the failure details are copied to.
        Clipboard* clipboard = nullptr;
    };

    explicit JoinFlowPage(Inputs inputs, QWidget* parent = nullptr);

    [[nodiscard]] QLineEdit* linkField() const { return _linkField; }
    [[nodiscard]] QLineEdit* addressField() const { return _addressField; }
    [[nodiscard]] bool manualAddressShown() const { return _manualAddress; }

private:
    [[nodiscard]] QWidget* makeEntry();
    [[nodiscard]] QWidget* makeWorking();
    [[nodiscard]] QWidget* makeFailure();
    void refresh();
    void submit();
    void submitAtAddress();
    void setLocalNotice(const QString& notice);
    void setManualAddress(bool on);

    Inputs _inputs;
    QPointer<GuestSessionStore> _session;
    QPointer<AccountStore> _account;
    QVBoxLayout* _column = nullptr;
    QWidget* _entry = nullptr;
    QWidget* _working = nullptr;
    QPointer<QWidget> _failure;
    QLineEdit* _linkField = nullptr;
    QLineEdit* _addressField = nullptr;
    QPushButton* _manualToggle = nullptr;
    QWidget* _manualPart = nullptr;
    QLabel* _signedOutHint = nullptr;
    QLabel* _localNotice = nullptr;
    QLabel* _workingLine = nullptr;
    QLabel* _workingEvent = nullptr;
    bool _manualAddress = false;
};
