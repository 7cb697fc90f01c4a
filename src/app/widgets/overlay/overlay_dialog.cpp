/*
 * Stacks a title, a scroll area and an action row in one column, and measures the height that
 * column would like so the host can size the dialog. Content that changes size reports through the
 * event filter, after which the host lays the dialog out again. Escape, a close action and the
 * host's outside press all end in `close`, where `_closed` keeps `closed` from being emitted
 * twice.
 */
#include "widgets/overlay/overlay_dialog.h"

#include "widgets/theme/rounded_surface.h"
#include "widgets/theme/theme_roles.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr qreal kCornerRadius = 8;
constexpr int kPadding = 24;
}  // namespace

OverlayDialog::OverlayDialog(const QString& key, QWidget* parent)
    : QFrame(parent)
    , _column(new QVBoxLayout(this))
    , _title(new QLabel(this))
    , _scroll(new QScrollArea(this))
    , _actions(new QHBoxLayout())
{
    setObjectName(key);
    setFocusPolicy(Qt::StrongFocus);
    _column->setContentsMargins(kPadding, kPadding, kPadding, 12);
    _column->setSpacing(16);
    _title->setTextFormat(Qt::PlainText);
    ThemeRoles::makeTitle(_title);
    _title->hide();
    _column->addWidget(_title);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    _column->addWidget(_scroll, 1);
    _actions->addStretch(1);
    _actions->setSpacing(8);
    _column->addLayout(_actions);
}

OverlayDialog::~OverlayDialog()
{
    // Whoever waits for the dialog hears of it also when its page goes first.
    if (!_closed) {
        _closed = true;
        emit closed();
    }
}

void OverlayDialog::setTitle(const QString& title)
{
    _title->setText(title);
    _title->setVisible(!title.isEmpty());
    setAccessibleName(title);
}

void OverlayDialog::setBackground(QRgb color)
{
    _background = color;
    update();
}

void OverlayDialog::setContent(QWidget* content)
{
    if (_content)
        _content->deleteLater();
    _content = content;
    _scroll->setWidget(content);
    // When the content's size changes the host sizes the dialog again.
    content->installEventFilter(this);
    // Has to follow `setWidget`, which turns the content's background filling on.
    content->setAutoFillBackground(false);  // the dialog's own surface shows through
}

QPushButton* OverlayDialog::addAction(const QString& label, const QString& key, std::function<void()> onPressed)
{
    auto* button = new QPushButton(label, this);
    button->setObjectName(key);
    ThemeRoles::makeTextButton(button, Palette::kAccent);
    button->setFocusPolicy(Qt::StrongFocus);
    connect(button, &QPushButton::clicked, this, [callback = std::move(onPressed)] {
        if (callback)
            callback();
    });
    _actions->addWidget(button);
    return button;
}

QPushButton* OverlayDialog::addCloseAction(const QString& label, const QString& key)
{
    QPushButton* button = addAction(label, key, {});
    connect(button, &QPushButton::clicked, this, &OverlayDialog::close);
    return button;
}

// Adds up margins, actions, title and content. At width 560 the inner width is 512; with actions
// 32 high, a title of 28 and content of 200 it sums 24 + 12 + 32 + 16, then 28 + 16, then 200,
// giving 328. An empty title adds neither its height nor its gap.
int OverlayDialog::preferredHeight(int width) const
{
    const int inner = width - 2 * kPadding;
    int height = kPadding + 12 + _actions->sizeHint().height() + _column->spacing();
    // Asked relative to the dialog, which may not be on screen yet when it is measured.
    if (_title->isVisibleTo(this))
        height += _title->heightForWidth(inner) + _column->spacing();
    if (_content) {
        const int contentHeight = _content->hasHeightForWidth() ? _content->heightForWidth(inner) : -1;
        height += contentHeight >= 0 ? contentHeight : _content->sizeHint().height();
    }
    return height;
}

void OverlayDialog::focusFirst()
{
    if (!focusNextPrevChild(true))
        setFocus(Qt::OtherFocusReason);
}

void OverlayDialog::keepInView(QWidget* child)
{
    _inView = child;
    // A child that was just shown may have no place in the layout yet; activating it first gives
    // the scroll area a current position.
    if (_content && _content->layout())
        _content->layout()->activate();
    _scroll->ensureWidgetVisible(child, 0, 0);
}

OverlayDialog* OverlayDialog::of(QWidget* widget)
{
    for (QWidget* at = widget; at; at = at->parentWidget()) {
        if (auto* dialog = qobject_cast<OverlayDialog*>(at))
            return dialog;
    }
    return nullptr;
}

bool OverlayDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Invalidating the column posts a layout request to the dialog itself, the event `OverlayHost`
    // watches for.
    if (watched == _content && event->type() == QEvent::LayoutRequest)
        _column->invalidate();
    return QFrame::eventFilter(watched, event);
}

void OverlayDialog::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    if (_inView && _inView->isVisible())
        _scroll->ensureWidgetVisible(_inView, 0, 0);
}

void OverlayDialog::close()
{
    if (_closed)
        return;
    // Set before the signal, so `topDialog` already passes this dialog over while the host handles
    // `closed`, and the destructor does not emit again. Deletion is deferred because a button's
    // click may still be running.
    _closed = true;
    hide();
    emit closed();
    deleteLater();
}

void OverlayDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

bool OverlayDialog::focusNextPrevChild(bool next)
{
    QWidget* start = focusWidget() ? focusWidget() : this;
    QWidget* candidate = start;
    // The focus chain is circular, so passing the last control leads back to the first and Tab
    // stays inside. The start is tried last, which lets a lone control keep the focus; false means
    // a full circle found no control.
    do {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (candidate != this && isAncestorOf(candidate) && (candidate->focusPolicy() & Qt::TabFocus) &&
            candidate->isVisibleTo(this) && candidate->isEnabled()) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (candidate != start);
    return false;
}

void OverlayDialog::paintEvent(QPaintEvent*)
{
    paintRoundedSurface(this, _background, kCornerRadius);
}
