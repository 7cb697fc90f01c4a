#pragma once

#include <QFrame>

class QLabel;
class QPushButton;
class QToolButton;
class ThemeIconView;

// The request page's note of a failed refresh or toggle: the sentence, a
// "Try again" button and a close button. Amber with a sync-problem icon
// while connected, red with an offline icon otherwise.
class RequestTransientErrorBanner final : public QFrame {
    Q_OBJECT

public:
    static inline const QString kKey = QStringLiteral("request-transient-error-banner");
    static inline const QString kRetryKey = QStringLiteral("request-transient-error-retry");
    static inline const QString kDismissKey = QStringLiteral("request-transient-error-dismiss");
    static inline const QString kIconKey = QStringLiteral("request-transient-error-icon");
    static inline const QString kTextName = QStringLiteral("request-transient-error-text");

    explicit RequestTransientErrorBanner(QWidget* parent = nullptr);

    void showMessage(const QString& text, bool connected);
    [[nodiscard]] QString text() const;
    [[nodiscard]] bool connectedLook() const { return _connected; }

signals:
    void retryPressed();
    void dismissPressed();

private:
    void applyLook();

    QLabel* _text;
    QWidget* _iconSlot;
    ThemeIconView* _icon = nullptr;
    bool _connected = true;
    bool _lookApplied = false;
};
