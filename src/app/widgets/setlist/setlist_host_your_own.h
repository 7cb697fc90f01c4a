#pragma once

#include <QCoroFwd>
#include <QString>

#include <functional>

class QWidget;

// The "Host your own" invitation that the saved-setlist sheet offers once
// per export path: whether it was dismissed, remembering a dismissal, the
// card itself and its "tell me more" dialog. Without one the sheet offers no
// card.
class SetlistHostYourOwn {
public:
    virtual ~SetlistHostYourOwn() = default;

    virtual QCoro::Task<bool> isDismissed(QString key) = 0;
    virtual QCoro::Task<void> markDismissed(QString key) = 0;
    // The card, with its "Tell me more" and dismiss actions.
    [[nodiscard]] virtual QWidget* makeCard(QWidget* parent, std::function<void()> onTellMeMore,
                                            std::function<void()> onDismiss) = 0;
    virtual void showTellMeMore(QWidget* context) = 0;
};
