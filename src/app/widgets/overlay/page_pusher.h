#pragma once

class QWidget;

// Shows a full page over the window's page stack, under its notices and
// dialogs, until the page is deleted; the newest page is on top.
class PagePusher {
public:
    virtual ~PagePusher() = default;
    virtual void pushPage(QWidget* page) = 0;
};
