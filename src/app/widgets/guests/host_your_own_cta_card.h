#pragma once

#include "widgets/setlist/setlist_host_your_own.h"

#include <QWidget>

#include <functional>

class PreferenceStore;

// A small invitation to host one's own mix, with "Tell me more" and a close button.
class HostYourOwnCtaCard final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kObjectName = QStringLiteral("host_your_own_cta");
    static inline const QString kDismissKey = QStringLiteral("host_your_own_cta_dismiss");
    static inline const QString kTellMeMoreKey = QStringLiteral("host_your_own_cta_tell_me_more");

    HostYourOwnCtaCard(std::function<void()> onTellMeMore, std::function<void()> onDismiss, QWidget* parent = nullptr);
};

// "Hosting your own mix"; completes when it is closed.
QCoro::Task<void> showHostYourOwnTellMeMoreDialog(QWidget* context);

// The invitation as the saved-setlist sheet offers it, remembering
// dismissals in `preferences`, which must outlive it.
class HostYourOwnCta final : public SetlistHostYourOwn {
public:
    explicit HostYourOwnCta(PreferenceStore& preferences) : _preferences(preferences) {}

    QCoro::Task<bool> isDismissed(QString key) override;
    QCoro::Task<void> markDismissed(QString key) override;
    [[nodiscard]] QWidget* makeCard(QWidget* parent, std::function<void()> onTellMeMore,
                                    std::function<void()> onDismiss) override;
    void showTellMeMore(QWidget* context) override;

private:
    PreferenceStore& _preferences;
};
