/*
 * Watches key events for the whole application and acts on those delivered to the mix page or a
 * widget inside it. Events pass three gates in turn: key type, place and typing. After that, Space
 * goes to the page's handleSpacebar() and Escape to the DJ panel. A separate focusChanged handler
 * returns the focus to the page when the control holding it drops out.
 */
#include "widgets/mix_page/mix_page_keys.h"

#include "widgets/dj_controls/dj_controls_panel.h"
#include "widgets/mix_page/mix_page.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Read-only fields do not count, because keys type nothing there. Spin boxes count whatever their
// state.
bool isTextField(const QWidget* widget)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    return qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

// Modifiers must be exactly none, so Shift+Space is left to other handlers.
bool plainKey(const QKeyEvent* key, int which)
{
    return key->key() == which && key->modifiers() == Qt::NoModifier;
}

}  // namespace

MixPageKeys::MixPageKeys(MixPage& page)
    : QObject(&page)
    , _page(page)
{
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &MixPageKeys::keepFocus);
}

MixPageKeys::~MixPageKeys()
{
    qApp->removeEventFilter(this);
}

// Walks up through the parents because the widget receiving keys may be an inner part, such as the
// viewport of a text edit. A null receiver skips the first walk and leaves only the focus check.
bool MixPageKeys::typing(QObject* receiver)
{
    for (QWidget* widget = qobject_cast<QWidget*>(receiver); widget; widget = widget->parentWidget()) {
        if (isTextField(widget))
            return true;
    }
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (isTextField(widget))
            return true;
    }
    return false;
}

// isAncestorOf() stops at window borders, so a dialog opened from the page is not on it.
bool MixPageKeys::onPage(QObject* object) const
{
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && (widget == &_page || _page.isAncestorOf(widget));
}

bool MixPageKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    if (!onPage(watched) || typing(watched))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Press, repeats and release are all consumed, but only the first press toggles playback;
    // holding the key does not flicker. When unbound, Space reaches the focused button as usual.
    if (plainKey(key, Qt::Key_Space) && _page.spaceBarBound()) {
        // The release is kept from a focused button too, so it does not click.
        if (type == QEvent::KeyPress && !key->isAutoRepeat())
            _page.handleSpacebar();
        return true;
    }
    if (type == QEvent::KeyPress && plainKey(key, Qt::Key_Escape)) {
        DjControlsPanel* panel = _page.findChild<DjControlsPanel*>();
        if (panel && panel->expanded()) {
            panel->collapse();
            return true;
        }
    }
    return false;
}

void MixPageKeys::keepFocus(QWidget* old, QWidget* now)
{
    // Only a control that no longer takes the focus (hidden, or disabled while
    // its request runs) hands it on by itself.
    if (!old || !onPage(old) || old == &_page || (old->isVisible() && old->isEnabled()))
        return;
    // Focus that landed on the page or in another window is left alone. Focus that went nowhere,
    // or elsewhere in this window, is taken back.
    if (now && (onPage(now) || now->window() != _page.window()))
        return;
    if (_page.isVisible())
        _page.setFocus(Qt::OtherFocusReason);
}
