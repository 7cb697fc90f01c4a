#pragma once

#include <QObject>
#include <QPointer>

class MixPage;
class QWidget;

// The mix page's keys wherever the focus sits on the page: the space bar
// plays or pauses and Escape closes the DJ panel, unless a text field holds
// the focus. A control holding the focus that hides or turns disabled under
// a click (the panel's switches wait for the engine's answer) leaves the
// focus on the page, not on the next tab stop of the window.
class MixPageKeys final : public QObject {
    Q_OBJECT

public:
    explicit MixPageKeys(MixPage& page);
    ~MixPageKeys() override;

    // A text field holds the keyboard focus, or is `receiver`: keys then type.
    [[nodiscard]] static bool typing(QObject* receiver = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] bool onPage(QObject* object) const;
    void keepFocus(QWidget* old, QWidget* now);

    MixPage& _page;
    bool _spaceHeld = false;
};
