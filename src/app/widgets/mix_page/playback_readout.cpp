/*
 * Shows tempo and downbeat from the mix store in a floating pill, with transport and undo buttons
 * for the host. Store signals lead to refresh(), which updates texts and visibility; the owning
 * stack calls place() with its width. The last width is remembered so that refresh() can place the
 * pill again when its set of visible items changes. A grid holds the items in one row, or in two
 * when the row is too wide.
 */
#include "widgets/mix_page/playback_readout.h"

#include "generated/product_copy.h"
#include "models/engine/connection_class.h"
#include "services/gestures/transport_gestures.h"
#include "state/mix_store.h"
#include "utils/provider_registry.h"
#include "widgets/kept_text_label.h"
#include "widgets/mix_page/transport_button.h"
#include "widgets/mix_page/undo_pending_edits_button.h"
#include "widgets/theme/rounded_surface.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {

// Alpha comes first: 0xE6 is 230 of 255, about 90 % opaque, so the timeline shows faintly through.
constexpr QRgb kPillColor = 0xE61E1E1E;
constexpr int kRadius = 18;
constexpr int kPadding = 8;
constexpr int kSpacing = 10;

}  // namespace

PlaybackReadout::PlaybackReadout(const ProviderRegistry& providers, MixStore& store, QWidget* parent)
    : QFrame(parent)
    , _store(&store)
    , _grid(new QGridLayout(this))
    , _tempo(new KeptTextLabel(this))
    , _downbeat(new KeptTextLabel(this))
{
    setObjectName(kKey);
    _grid->setContentsMargins(kPadding * 2, kPadding / 2, kPadding, kPadding / 2);
    _grid->setHorizontalSpacing(kSpacing);
    _grid->setVerticalSpacing(0);
    for (QLabel* label : {_tempo, _downbeat})
        ThemeRoles::setTextColor(label, 0xFFFFFFFF);
    _tempo->setObjectName(kTempoKey);
    _tempo->setFont(TypeScale::appFont());
    _downbeat->setObjectName(kDownbeatKey);
    QFont mono = TypeScale::monospaceFont();
    mono.setPixelSize(TypeScale::kBodyPx);
    _downbeat->setFont(mono);

    _transport = new TransportButton(store, TransportGestures::from(providers), this);
    _undo = new UndoPendingEditsButton(providers, this);
    // The items must be in the grid before refresh(), which may already measure it. The stack
    // width is still 0 then; the real one arrives with the stack's place().
    arrange(false);
    for (const auto concern : {&MixStore::connectionChanged, &MixStore::playbackChanged, &MixStore::contentChanged})
        connect(&store, concern, this, &PlaybackReadout::refresh);
    refresh();
}

QString PlaybackReadout::tempoText(double bpm)
{
    return ProductCopy::targetBpmValue(QString::number(qint64(std::round(bpm))));
}

QString PlaybackReadout::downbeatNumber(double downbeat)
{
    return QString::number(qint64(std::floor(downbeat)));
}

// With 500 px free the edge is min(475, 496) = 475. With 60 px free it is min(57, 56) = 56, so the
// fixed margin takes over below 80 px of free width.
int PlaybackReadout::leftEdge(int stackWidth, int pillWidth)
{
    const double free = stackWidth - pillWidth;
    return int(std::min(0.95 * free, free - kRightMargin));
}

// Painted as a raised surface rather than by a style sheet: the pill lies
// over the timeline and is repainted with each of its frames, and a style
// sheet's rounded fill goes to other threads in pieces.
void PlaybackReadout::paintEvent(QPaintEvent*)
{
    paintRoundedSurface(this, kPillColor, kRadius);
}

void PlaybackReadout::refresh()
{
    if (!_store)
        return;
    const bool connected = _store->isConnected();
    const bool host = _store->connectionClass() == ConnectionClass::host;
    const QString tempo = tempoText(_store->bpm());
    if (_tempo->text() != tempo)
        _tempo->setText(tempo);
    const QString number = downbeatNumber(_store->currentDownbeat());
    const QString downbeat = ProductCopy::playbackDownbeat(number);
    // Text is set only when it differs, so signals arriving within the same whole downbeat leave
    // the labels untouched.
    if (_downbeat->text() != downbeat) {
        _downbeat->setText(downbeat);
        _downbeat->setAccessibleName(ProductCopy::playbackDownbeatSemantics(number));
    }
    const bool showUndo = host && _store->undoLastAvailable();
    // Each comparison is true when a button's present state is the opposite of the wanted one.
    // isHidden() is used because it reports the button's own flag, even while the pill or the page
    // is not on screen.
    const bool itemsChanged = _transport->isHidden() == host || _undo->isHidden() == showUndo;
    _transport->setVisible(host);
    _undo->setVisible(showUndo);
    // Must be read before setVisible() below, which changes what isHidden() returns.
    const bool appears = connected && isHidden();
    setVisible(connected);
    // Hidden items take no room in the grid, so the pill's width changes with them.
    if (itemsChanged || appears)
        place(_stackWidth);
}

void PlaybackReadout::arrange(bool wrapped)
{
    _wrapped = wrapped;
    // Everything is taken out first, since adding an item again would leave it in the grid twice.
    // Wrapped, the labels stack in column 0 and the buttons in column 1.
    for (QWidget* item : {static_cast<QWidget*>(_tempo), static_cast<QWidget*>(_downbeat),
                          static_cast<QWidget*>(_transport), static_cast<QWidget*>(_undo)})
        _grid->removeWidget(item);
    if (!wrapped) {
        _grid->addWidget(_tempo, 0, 0);
        _grid->addWidget(_downbeat, 0, 1);
        _grid->addWidget(_transport, 0, 2);
        _grid->addWidget(_undo, 0, 3);
        return;
    }
    _grid->addWidget(_tempo, 0, 0);
    _grid->addWidget(_downbeat, 1, 0);
    _grid->addWidget(_transport, 0, 1);
    _grid->addWidget(_undo, 1, 1);
}

void PlaybackReadout::place(int stackWidth)
{
    _stackWidth = stackWidth;
    const int maxWidth = std::max(0, stackWidth - kSideRoom);
    // One row is tried first every time, so a pill that was wrapped unfolds again once the stack
    // has grown. In a 400 px stack the limit is 364 px; a row needing 380 px is wrapped.
    // activate() applies the new arrangement before it is measured.
    arrange(false);
    _grid->activate();
    if (_grid->sizeHint().width() > maxWidth) {
        arrange(true);
        _grid->activate();
    }
    // Even the wrapped form may be too wide, so the width is capped at the limit.
    const QSize size = _grid->sizeHint().boundedTo(QSize(maxWidth, QWIDGETSIZE_MAX));
    resize(size);
    move(leftEdge(stackWidth, size.width()), kTopMargin);
}
