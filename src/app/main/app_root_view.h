#pragma once

#include "platform/clock.h"
#include "widgets/overlay/page_pusher.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class OverlayHost;
class QStackedWidget;

// The application's top-level view in the host window: the page stack inside
// the orientation policy and the alpha migration notice, and over it the
// layer of snack bars, banners and dialogs that every page uses.
class AppRootView final : public QWidget, public PagePusher {
    Q_OBJECT

public:
    static inline const QString kObjectName = QStringLiteral("app-root-view");
    static inline const QString kPageStackName = QStringLiteral("app-page-stack");

    explicit AppRootView(QWidget* parent = nullptr, Clock& clock = Clock::system());

    [[nodiscard]] QStackedWidget* pageStack() const { return _pages; }
    [[nodiscard]] OverlayHost* overlayHost() const { return _overlay; }
    // Shows `page` over the page stack, under the overlay, until it is
    // deleted; the newest pushed page is on top.
    void pushPage(QWidget* page) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QStackedWidget* _pages;
    OverlayHost* _overlay;
    QList<QPointer<QWidget>> _pushed;
};
