/*
 * Shows the main and vocals lanes of a PlaylistStore as two slots and sends the user's choice back
 * to the store. A slot click leads to openPicker(), the picker's picked signal to apply(), and
 * apply() waits for the store and reports a failure in a snack bar. The slots are written only by
 * refresh(), which runs on the store's changed signal, so a pick shows up through the store and
 * not directly. Store and picker are held by QPointer, as either may be destroyed while the card
 * lives.
 */
#include "widgets/home_mix/mix_source_card.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "state/library/playlist_store.h"
#include "utils/detached_task.h"
#include "widgets/home_mix/mix_source_picker.h"
#include "widgets/home_mix/mix_source_slot.h"
#include "widgets/home_mix/mix_source_values.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/theme/banded_fill.h"
#include "widgets/theme/theme_icon_view.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoroTask>

namespace {

constexpr double kSourceCardRadius = 8;
constexpr double kBorderOpacity = 0.45;
constexpr double kFillOpacity = 0.10;
constexpr double kCompactFillOpacity = 0.06;
constexpr int kIconPx = 16;

// Weighs each channel by opacity and returns an opaque colour: at 0.10, a red of 200 over 100
// gives 110. The alpha of both inputs is ignored.
QColor blend(QRgb over, double opacity, QRgb under)
{
    const QColor a = QColor::fromRgba(over);
    const QColor b = QColor::fromRgba(under);
    return QColor::fromRgbF(float(a.redF() * opacity + b.redF() * (1 - opacity)),
                            float(a.greenF() * opacity + b.greenF() * (1 - opacity)),
                            float(a.blueF() * opacity + b.blueF() * (1 - opacity)));
}

// The row belongs to the parent as its Qt child; the caller only has to put it in a layout.
QWidget* heading(QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("mix-source-heading"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new ThemeIconView(ThemeIcon::musicQueue, Palette::kSecondaryText, kIconPx, row));
    auto* text = new QLabel(QStringLiteral("MIX SOURCE"), row);
    text->setTextFormat(Qt::PlainText);
    QFont font = TypeScale::appFont(TypeScale::kSmallPx);
    font.setBold(true);
    // Adds 1.2 pixels between letters whatever the font size.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    text->setFont(font);
    ThemeRoles::setTextColor(text, Palette::kSecondaryText);
    layout->addWidget(text);
    return row;
}

}  // namespace

// The form is fixed here: oneLine picks the layout, and changing it later takes a new card. The
// first refresh() must come after both slots exist, since it writes to them without a null check.
MixSourceCard::MixSourceCard(PlaylistStore& store, Options options, QWidget* parent)
    : QWidget(parent)
    , _store(&store)
    , _options(std::move(options))
{
    setObjectName(QStringLiteral("mix-source-card"));
    setMaximumWidth(kMaxWidth);
    const bool compact = _options.compact;
    const bool oneLine = _options.oneLine;
    _main = new MixSourceSlot({QStringLiteral("mix-source-slot-main"), QStringLiteral("mix-source-main-value"),
                               QStringLiteral("mix-source-main-rebuilding")},
                              QStringLiteral("Main songs"), compact, oneLine, this);
    _vocals = new MixSourceSlot({QStringLiteral("mix-source-slot-vocals"), QStringLiteral("mix-source-vocals-value"),
                                 QStringLiteral("mix-source-vocals-rebuilding")},
                                QStringLiteral("Vocals"), compact, oneLine, this);
    // False stands for the main lane and true for vocals, here and on through apply().
    connect(_main, &QPushButton::clicked, this, [this] { openPicker(false); });
    connect(_vocals, &QPushButton::clicked, this, [this] { openPicker(true); });

    const int pad = compact ? 8 : 12;
    if (oneLine) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(pad, 4, 4, 4);
        row->setSpacing(8);
        row->addWidget(heading(this));
        // Equal stretch lets the slots share the width that the heading and the help button leave.
        row->addWidget(_main, 1);
        row->addWidget(_vocals, 1);
        auto* help = new QToolButton(this);
        help->setObjectName(QStringLiteral("mix-source-details"));
        help->setAutoRaise(true);
        help->setText(QStringLiteral("?"));
        help->setToolTip(QStringLiteral("What can play"));
        help->setAccessibleName(QStringLiteral("What can play"));
        // The callback is optional, and calling an empty std::function would throw.
        connect(help, &QToolButton::clicked, this, [this] {
            if (_options.onShowDetails)
                _options.onShowDetails();
        });
        row->addWidget(help);
    } else {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(pad, pad, pad, compact ? 4 : 6);
        column->setSpacing(compact ? 2 : 4);
        column->addWidget(heading(this));
        column->addWidget(_main);
        column->addWidget(_vocals);
        auto* details = new QPushButton(QStringLiteral("Which songs can play? ›"), this);
        // Same object name as the help button of the one-row form, so a lookup by name finds the
        // details control in either form.
        details->setObjectName(QStringLiteral("mix-source-details"));
        ThemeRoles::makeTextButton(details, Palette::kAccent);
        connect(details, &QPushButton::clicked, this, [this] {
            if (_options.onShowDetails)
                _options.onShowDetails();
        });
        column->addWidget(details, 0, Qt::AlignRight);
    }
    connect(&store, &PlaylistStore::changed, this, &MixSourceCard::refresh);
    refresh();
}

// Once the store is gone the slots keep their last values.
void MixSourceCard::refresh()
{
    if (!_store)
        return;
    const MixSourceValues values = MixSourceValues::of(*_store);
    _main->setValue(values.main, values.mainRebuilding);
    _vocals->setValue(values.vocals, values.vocalsRebuilding);
}

void MixSourceCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor border = QColor::fromRgba(Palette::kAccent);
    border.setAlphaF(kBorderOpacity);
    painter.setPen(QPen(border, 1));
    painter.setBrush(blend(Palette::kAccent, _options.compact ? kCompactFillOpacity : kFillOpacity, Palette::kSurface));
    // The half-pixel inset keeps the 1 pixel border inside the widget: at a width of 560 the
    // outline runs from 0.5 to 559.5, so its stroke covers 0 to 560 and isn't clipped.
    BandedFill::drawRoundedRect(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kSourceCardRadius);
}

// Does nothing while a picker is open, so the lanes can't have one each. The picker gets its lists
// here and isn't told of later store changes.
void MixSourceCard::openPicker(bool vocals)
{
    if (!_store || _picker)
        return;
    MixSourcePicker::Inputs inputs;
    inputs.forVocals = vocals;
    inputs.playlists = _store->playlists();
    inputs.clipCounts = _store->clipCounts();
    inputs.selection = vocals ? _store->vocalsSelection() : _store->mainSelection();
    // Following applies to vocals only, so this stays false for the main lane.
    inputs.followMain = vocals && _store->vocalsFollowMain();
    // Without a host there is nowhere to show the sheet; _picker stays null and a later click can
    // try again.
    OverlayHost* host = OverlayHost::of(this);
    if (!host)
        return;
    _picker = MixSourcePicker::open(*host, std::move(inputs));
    // The sheet goes later; the picker counts as closed from the moment it closes.
    connect(OverlayDialog::of(_picker), &OverlayDialog::closed, this, [this] { _picker = nullptr; });
    // The lane is captured by value, so the answer goes to the lane the picker was opened for.
    connect(_picker, &MixSourcePicker::picked, this, [this, vocals](const MixSourcePick& pick) {
        startDetached(apply(vocals, pick), QStringLiteral("mixSource"), QStringLiteral("changing the mix source"));
    });
}

// The pick is taken by value because the coroutine outlives the signal that delivered it; a
// reference could dangle after the wait.
QCoro::Task<> MixSourceCard::apply(bool vocals, MixSourcePick pick)
{
    // Guarded locals taken before the wait. The card may be destroyed during it, so the code after
    // co_await uses these and not _store or the widget tree.
    QPointer<PlaylistStore> store = _store;
    const QPointer<OverlayHost> messenger = OverlayHost::of(this);
    if (!store)
        co_return;
    // Only one of the three changes is started. followMain is ignored for the main lane, which
    // uses the playlists in any case.
    QCoro::Task<bool> change = vocals && pick.followMain ? store->setVocalsFollowMain()
                               : vocals                   ? store->setVocalsSelection(pick.playlists)
                                                          : store->setMainSelection(pick.playlists);
    const bool applied = co_await std::move(change);
    // Success shows no message. The store is tested again because it may have gone during the
    // wait, and its error is read below.
    if (applied || !store)
        co_return;
    if (messenger) {
        SnackBar snack;
        // An unknown outcome isn't called a failure, as the change may still have gone through.
        // This notice is given 4000 ms and its own key.
        if (store->actionOutcomeUnknown()) {
            snack.message = QStringLiteral("Checking with the host…");
            snack.key = kCheckingKey;
            snack.durationMs = kCheckingMs;
        } else {
            const std::optional<QString>& cause = store->actionError();
            // A missing or empty cause is replaced by "Try again."
            snack.message = ProductCopy::mixSourceApplyFailed(cause && !cause->isEmpty() ? *cause : QStringLiteral("Try again."));
            snack.key = kFailedKey;
        }
        messenger->showSnackBar(std::move(snack));
    }
    // Comes after the message is built, which reads the error, and runs even when no host is left
    // to show it.
    store->clearActionError();
}
