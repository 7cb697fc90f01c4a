#pragma once

#include <QCoroFwd>
#include <QWidget>

class QLabel;

// "Help and support": opens the site's support page; while the last try
// failed, says so and shows the address to copy.
class SupportSettingsSection final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kRowKey = QStringLiteral("settings-support");
    static inline const QString kFailedKey = QStringLiteral("settings-support-failed");
    static inline const QString kAddressKey = QStringLiteral("settings-support-address");

    explicit SupportSettingsSection(QWidget* parent = nullptr);

    [[nodiscard]] bool openFailed() const { return _openFailed; }

private:
    QCoro::Task<void> open();
    void render();

    bool _openFailed = false;
    QWidget* _fallback;
};
