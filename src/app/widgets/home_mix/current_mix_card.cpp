/*
 * Builds the widgets of the card once, then rewrites their texts, colours and visibility from the
 * current inputs. setInputs replaces the inputs whole and runs refresh, which asks the copy
 * helpers for each line's wording and flags and applies them. Presses go out through the action
 * callbacks, and an unset one of those invoked here is skipped. Beside the inputs, the card keeps
 * two flags of its own: whether the theme editor is open, and whether the play button now means
 * pause.
 */
#include "widgets/home_mix/current_mix_card.h"

#include "constants/palette.h"
#include "platform/frame_ticker.h"
#include "tutorial/record_tutorial_gesture.h"
#include "tutorial/tutorial_anchor.h"
#include "widgets/home_mix/card_chip.h"
#include "widgets/home_mix/card_status_row.h"
#include "widgets/chip_flow_layout.h"
#include "widgets/home_mix/current_mix_card_copy.h"
#include "widgets/progress_ring.h"
#include "widgets/shown_in_layout.h"
#include "widgets/theme/rounded_surface.h"
#include "widgets/theme/theme_colors.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_icon_view.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using namespace CurrentMixCardCopy;

constexpr int kPadding = 16;
constexpr int kSpacing = 10;
constexpr int kCardRadius = 12;

// Plain text keeps a mix name that contains markup, such as "<b>", from being read as formatting.
// An empty key leaves the label unnamed.
QLabel* plainText(const QString& key, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    if (!key.isEmpty())
        label->setObjectName(key);
    return label;
}

// A slot for a view the home hands in; holds nothing when it gave none.
QWidget* slotFor(const QString& key, QWidget* view, QWidget* parent)
{
    auto* slot = new QWidget(parent);
    slot->setObjectName(key);
    auto* column = new QVBoxLayout(slot);
    column->setContentsMargins(0, 0, 0, 0);
    if (view) {
        // The view becomes a child of the slot, so it is deleted along with the card. The slot
        // exists even without a view, which lets callers show and hide it without a null check.
        view->setParent(slot);
        column->addWidget(view);
    }
    return slot;
}

QWidget* divider(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    ThemeRoles::setBackground(line, Palette::kDivider);
    return line;
}

}  // namespace

// The order matters: the tutorial anchors need the identity button and the theme chip from build,
// and refresh uses the theme anchor.
CurrentMixCard::CurrentMixCard(CurrentMixCardInputs inputs, Views views, Actions actions,
                               std::unique_ptr<FrameTicker> flashTicker, TutorialController* tips, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
    , _views(views)
    , _actions(std::move(actions))
    , _flashTicker(std::move(flashTicker))
{
    setObjectName(QStringLiteral("current-mix-card"));
    build();
    _switcherAnchor = new TutorialAnchor(tips, QStringLiteral("mix-switcher-tap"), _identity);
    _themeAnchor = new TutorialAnchor(tips, QStringLiteral("theme-chip"), _theme, {}, false);
    refresh();
}

// Defined here rather than in the header, because the header only declares FrameTicker and a
// unique_ptr needs the full type to delete it.
CurrentMixCard::~CurrentMixCard() = default;

// Runs once, from the constructor. It leaves the values to refresh, so a widget added here that
// shows an input needs a line there too.
void CurrentMixCard::build()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    root->setSpacing(0);

    // The checking row and the body share the root column; refresh shows one of them at a time, by
    // whether there is a status.
    _checking = new QWidget(this);
    _checking->setObjectName(QStringLiteral("cmc-checking"));
    auto* checkingRow = new QHBoxLayout(_checking);
    checkingRow->setContentsMargins(0, 0, 0, 0);
    checkingRow->setSpacing(kSpacing);
    checkingRow->addWidget(new ProgressRing(16, 2, _checking));
    _checkingLabel = plainText(QStringLiteral("cmc-checking-label"), _checking);
    checkingRow->addWidget(_checkingLabel, 1);
    root->addWidget(_checking);

    _body = new QWidget(this);
    auto* column = new QVBoxLayout(_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    root->addWidget(_body);

    column->addWidget(slotFor(QStringLiteral("cmc-mix-source"), _views.mixSourceCard, _body));

    _identity = new QPushButton(_body);
    _identity->setObjectName(QStringLiteral("cmc-open-switcher"));
    _identity->setFlat(true);
    _identity->setCursor(Qt::PointingHandCursor);
    _identity->setAccessibleDescription(QStringLiteral("Open mix switcher"));
    auto* identityRow = new QHBoxLayout(_identity);
    identityRow->setContentsMargins(0, 4, 0, 4);
    identityRow->setSpacing(8);
    _name = plainText(QStringLiteral("cmc-name"), _identity);
    _name->setFont(TypeScale::appFont(TypeScale::kTitlePx));
    ThemeRoles::setTextColor(_name, ThemeColors::kPrimaryText);
    // The name, the length and the chevron lie on top of the button, so each lets the mouse
    // through; otherwise a press on them would miss it.
    _name->setAttribute(Qt::WA_TransparentForMouseEvents);
    _length = plainText(QStringLiteral("cmc-length"), _identity);
    ThemeRoles::setTextColor(_length, Palette::kSecondaryText);
    _length->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* expand = new ThemeIconView(ThemeIcon::chevronDown, Palette::kSecondaryText, 18, _identity);
    expand->setAttribute(Qt::WA_TransparentForMouseEvents);
    identityRow->addWidget(_name, 1);
    identityRow->addWidget(_length);
    identityRow->addWidget(expand);
    // The button's own text is empty, so its natural height takes no account of the labels inside.
    // The row's height is set as the minimum to keep them from being squashed.
    _identity->setMinimumHeight(identityRow->sizeHint().height());
    connect(_identity, &QPushButton::clicked, this, [this] {
        recordTutorialGesture(QStringLiteral("mix_switcher_open"));
        if (_actions.onOpenSwitcher)
            _actions.onOpenSwitcher();
    });
    column->addWidget(_identity);

    // The ticker is handed over to the button here, so the card's own pointer must not be used
    // after this line.
    _newMix = new NewMixButton(_actions.onNewMix, _inputs.nextMixName, std::move(_flashTicker), _body);
    _newMix->setObjectName(QStringLiteral("cmc-new-mix"));
    column->addWidget(_newMix, 0, Qt::AlignLeft);

    auto* provenance = new QWidget(_body);
    auto* chips = new ChipFlowLayout(provenance, 8);
    // An empty marker key gives the theme chip no rebuild marker, unlike the two lane chips.
    _theme = new CardChip(QStringLiteral("cmc-theme"), QString(), provenance);
    connect(_theme, &QPushButton::clicked, this, [this] {
        recordTutorialGesture(QStringLiteral("theme_open"));
        toggleThemeEditor();
    });
    _mainLane = new CardChip(QStringLiteral("cmc-main-playlists"), QStringLiteral("cmc-main-rebuilding"), provenance);
    // The lane icons are set before the first refresh: a first icon starts out shown, so setting
    // it after a rebuilding text would put it beside the marker.
    _mainLane->setIcon(ThemeIcon::musicQueue, Palette::kSecondaryText);
    _vocalsLane = new CardChip(QStringLiteral("cmc-vocals-playlists"), QStringLiteral("cmc-vocals-rebuilding"), provenance);
    _vocalsLane->setIcon(ThemeIcon::musicNote, Palette::kSecondaryText);
    // Both lanes open the same library, with nothing passed on about which of them was pressed.
    for (CardChip* lane : {_mainLane, _vocalsLane}) {
        connect(lane, &QPushButton::clicked, this, [this] {
            if (_actions.onOpenLibrary)
                _actions.onOpenLibrary();
        });
    }
    chips->addWidget(_theme);
    chips->addWidget(_mainLane);
    chips->addWidget(_vocalsLane);
    column->addWidget(provenance);

    // Whether this slot is shown follows the card's own open flag, which refresh applies at the
    // end of construction, so the editor starts closed.
    _themeEditorSlot = slotFor(QStringLiteral("cmc-theme-editor"), _views.themeEditor, _body);
    column->addWidget(_themeEditorSlot);

    column->addWidget(divider(_body));

    _ready = new CardStatusRow(QStringLiteral("cmc-axis-ready"), _body);
    column->addWidget(_ready);
    _generation = new CardStatusRow(QStringLiteral("cmc-axis-generation"), _body);
    // The indicator sits in a slot so that refresh can show or hide it without knowing whether the
    // home gave a view.
    _indicatorSlot = slotFor(QString(), _views.generationIndicator, _generation);
    _generation->addTrailing(_indicatorSlot);
    column->addWidget(_generation);
    _noticeSlot = slotFor(QStringLiteral("cmc-generation-notice"), _views.generationNotice, _body);
    column->addWidget(_noticeSlot);
    // An empty slot left in the column would still add its 10 px of spacing. This is settled once,
    // as the views do not change later and refresh leaves this slot alone.
    if (!_views.generationNotice)
        setShownInLayout(_noticeSlot, false);

    _audio = new CardStatusRow(QStringLiteral("cmc-axis-audio"), _body);
    _reconnect = new QPushButton(QStringLiteral("Reconnect"), _audio);
    _reconnect->setObjectName(QStringLiteral("cmc-reconnect-audio"));
    ThemeRoles::makeTextButton(_reconnect, Palette::kAccent);
    connect(_reconnect, &QPushButton::clicked, this, [this] {
        if (_actions.onReconnectAudio)
            _actions.onReconnectAudio();
    });
    _audio->addTrailing(_reconnect);
    column->addWidget(_audio);

    _playback = new CardStatusRow(QStringLiteral("cmc-axis-playback"), _body);
    auto* playHolder = new QWidget(_playback);
    // The holder is 28 + 8 = 36 px square and has no layout, so that the button and the waking
    // ring can be placed over the same area. The ring is created after the button and so lies on
    // top of it.
    playHolder->setFixedSize(kPlayIconPx + 8, kPlayIconPx + 8);
    _playPause = new QToolButton(playHolder);
    _playPause->setObjectName(QStringLiteral("cmc-play-pause"));
    _playPause->setAutoRaise(true);
    _playPause->setIconSize(QSize(kPlayIconPx, kPlayIconPx));
    _playPause->setGeometry(playHolder->rect());
    connect(_playPause, &QToolButton::clicked, this, [this] {
        // The flag is read at the moment of the press, so the action matches the icon of the
        // latest refresh. The flag itself changes in refresh, not here: a press does not turn play
        // into pause until new inputs arrive.
        const auto& action = _showPause ? _actions.onPause : _actions.onPlay;
        if (action)
            action();
    });
    _wakingRing = new ProgressRing(kPlayIconPx + 8, 2, playHolder);
    _wakingRing->setObjectName(QStringLiteral("cmc-audio-waking-progress"));
    _wakingRing->move(0, 0);
    _playback->addTrailing(playHolder);
    column->addWidget(_playback);
}

void CurrentMixCard::paintEvent(QPaintEvent*)
{
    paintRoundedSurface(this, Palette::kSurface, kCardRadius);
}

void CurrentMixCard::setInputs(CurrentMixCardInputs inputs)
{
    // Nothing is merged with the earlier inputs, so the caller must fill in the values that should
    // stay as they were.
    _inputs = std::move(inputs);
    refresh();
}

void CurrentMixCard::toggleThemeEditor()
{
    // The flag belongs to the card and not to the inputs, so an open editor stays open when new
    // inputs arrive.
    _themeEditorOpen = !_themeEditorOpen;
    setShownInLayout(_themeEditorSlot, _themeEditorOpen);
}

// Rewrites the changing parts of the card on each call, whatever changed, so it must stay cheap to
// repeat and must not rely on earlier values. The body is filled in even while it is hidden, and
// is up to date when the status arrives.
void CurrentMixCard::refresh()
{
    const CurrentMixCardInputs& in = _inputs;
    setShownInLayout(_checking, !in.hasStatus);
    setShownInLayout(_body, in.hasStatus);
    _checkingLabel->setText(checkingText(in.readingCatalog, in.catalogCountRead));
    setShownInLayout(_themeEditorSlot, _themeEditorOpen);

    _name->setText(nameText(in.mixName));
    _length->setText(lengthText(in.compsegCount, in.totalDownbeats));
    // Read back from the label, so it has to follow the line that sets the name; otherwise the
    // button would announce the earlier mix.
    _identity->setAccessibleName(_name->text());
    _newMix->setMixName(in.nextMixName);
    _newMix->setOnNewMix(_actions.onNewMix);

    const ThemeChip theme = themeChip(in);
    // The mark decides both icon and colour. Repeating the same mark costs little, since the chip
    // returns early when neither has changed.
    switch (theme.mark) {
    case ThemeMark::warning:
        _theme->setIcon(ThemeIcon::warning, Palette::kWarning);
        break;
    case ThemeMark::sparkle:
        _theme->setIcon(ThemeIcon::lightbulb, Palette::kAccent);
        break;
    case ThemeMark::none:
        _theme->setIcon(ThemeIcon::close, Palette::kSecondaryText);
        break;
    }
    _theme->setChipText(theme.text);
    // A theme without a tooltip sets an empty one, which clears the text left by the previous
    // theme.
    _theme->setToolTip(theme.tooltip.value_or(QString()));
    _themeAnchor->setEnabled(theme.anchorEnabled);

    // A rebuild label does two jobs: it is passed on for the chip's wording, and its mere presence
    // turns the text grey and puts the marker in the icon's place.
    _mainLane->setChipText(laneChipText(QStringLiteral("Main songs"), in.mainPlaylistNames, in.mainRebuildLabel),
                           in.mainRebuildLabel.has_value());
    _vocalsLane->setChipText(laneChipText(QStringLiteral("Vocals"), in.vocalsPlaylistNames, in.vocalsRebuildLabel),
                             in.vocalsRebuildLabel.has_value());

    const StatusLine ready = readyLine(in);
    _ready->setLine(ready.color, ready.sentence);
    const StatusLine generation = generationLine(in);
    _generation->setLine(generation.color, generation.sentence);
    // The same trailing flag of a status line serves different controls: here the generation
    // indicator, and for the audio line the Reconnect button.
    setShownInLayout(_indicatorSlot, generation.trailing);
    const StatusLine audio = audioLine(in);
    _audio->setLine(audio.color, audio.sentence);
    setShownInLayout(_reconnect, audio.trailing);

    const PlaybackLine playback = playbackLine(in);
    _playback->setLine(playback.line.color, playback.line.sentence);
    // Kept for the click handler, and taken from the same result as the icon below, so that what
    // the button shows and what it does agree.
    _showPause = playback.showPause;
    // The icon is made in a colour chosen here, so a disabled button is given grey ink explicitly.
    const QColor ink = playback.enabled ? ThemeRoles::accentOnDark() : QColor::fromRgba(Palette::kSecondaryText);
    _playPause->setIcon(themeIcon(playback.showPause ? ThemeIcon::pause : ThemeIcon::play, ink));
    _playPause->setEnabled(playback.enabled);
    _playPause->setToolTip(playback.tooltip);
    // The button has an icon and no text, so the tooltip also serves as the name a screen reader
    // speaks.
    _playPause->setAccessibleName(playback.tooltip);
    // Plain setVisible is enough here, because the ring is placed by hand and no layout has to
    // close up when it goes.
    _wakingRing->setVisible(playback.waking);
}
