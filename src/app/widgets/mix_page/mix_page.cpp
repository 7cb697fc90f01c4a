/*
 * Composes the mix tab and keeps its parts in step with two things: the live-mix store and the
 * page's selection. The constructor builds timeline, ruler, rail and sheet once. After that,
 * signals drive everything: selection, viewport and sheet changes end in relayout(), while store
 * changes go through onStoreChanged(), which handles the role first and the segments second.
 * Playback and seek requests go out through the transport gestures, and a request that could not
 * be sent becomes a snack bar. With no store or no playhead the parts stay null, which is why the
 * methods test for them.
 */
#include "widgets/mix_page/mix_page.h"

#include "widgets/mix_page/mix_page_keys.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "models/engine/connection_class.h"
#include "services/gestures/transport_gestures.h"
#include "state/mix_store.h"
#include "state/mix_survey_store.h"
#include "state/playhead_controller.h"
#include "state/regenerate_store.h"
#include "state/roll_selection.h"
#include "services/album_art/album_art_images.h"
#include "widgets/inspector/mix_inspector.h"
#include "state/roll_viewport_store.h"
#include "utils/detached_task.h"
#include "utils/provider_registry.h"
#include "widgets/mix_page/inspector_sheet.h"
#include "widgets/mix_page/mix_page_layout.h"
#include "widgets/mix_page/mix_timeline_stack.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/timeline/roll_ruler_bar.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QCoroTask>

namespace {

const QString kMixTag = QStringLiteral("mix");

}  // namespace

MixPage::MixPage(const ProviderRegistry& providers, PlayheadController* playhead, LaneTap onLaneTap,
                 SelectTab onSelectTab, QWidget* parent)
    : QWidget(parent)
    , _providers(providers)
    , _store(providers.find<MixStore>())
    , _transport(TransportGestures::from(providers))
    , _onLaneTap(std::move(onLaneTap))
    , _onSelectTab(std::move(onSelectTab))
    , _stores(providers)
{
    setObjectName(kObjectName);
    setFocusPolicy(Qt::StrongFocus);
    // Parented to the page, so it is deleted along with it and needs no member.
    new MixPageKeys(*this);
    ThemeRoles::setBackground(this, Palette::kBackground);
    // The page's stores in their order; the regeneration store points the router here.
    RollViewportStore& viewport = _stores.viewport();
    MixSurveyStore* survey = _stores.survey();
    (void)_stores.actionSlot();
    (void)_stores.regenerate();
    // The page-scoped stores above are made even when there is no mix, so callers of stores()
    // still get them. Everything below, signal connections included, is skipped.
    if (!_store || !playhead)
        return;

    _stack = new MixTimelineStack(providers, *_store, _stores, playhead->shownDownbeat(), _onLaneTap, _onSelectTab, this);
    _ruler = new RollRulerBar(*_store, viewport, playhead->shownDownbeat(), survey, this);
    _rail = new QWidget(this);
    _rail->setObjectName(kRailKey);
    ThemeRoles::setBackground(_rail, Palette::kSurface);
    // Without an engine link there are no edit requests and neither inspector is made. Both
    // pointers then stay null, so each loop over the pair checks them.
    if (MixEditRequests* requests = _stores.editRequests()) {
        const MixInspector::Stores inspectorStores{_store, &_stores.actionSlot(), requests, &_stores.regenerate(),
                                                   providers.find<AlbumArtImages>(), nullptr};
        _railInspector = new MixInspector(inspectorStores, true, _rail);
        // Rail and sheet have an inspector each, and both are fed the same selection and role.
        // Resizing the window across the wide limit therefore only changes which one is visible.
        _sheetInspector = new MixInspector(inspectorStores, false);
        for (MixInspector* inspector : {_railInspector, _sheetInspector})
            inspector->setOnClose([this] { _stores.selection().clear(); });
    }
    // With no inspector an empty widget fills the sheet, so _sheet itself exists whenever _stack
    // does.
    _sheet = new InspectorSheet(_sheetInspector ? static_cast<QWidget*>(_sheetInspector) : new QWidget, this);
    connect(&_stores.selection(), &RollSelection::changed, this, &MixPage::onSelectionChanged);

    connect(_sheet, &InspectorSheet::expandedChanged, this, &MixPage::relayout);
    // The collapsed sheet shows the header and first facts; the rest is one expand away, not a nested scroll bar.
    if (_sheetInspector) {
        _sheetInspector->setScrollBarShown(false);
        connect(_sheet, &InspectorSheet::expandedChanged, _sheetInspector,
                [this] { _sheetInspector->setScrollBarShown(_sheet->expanded()); });
    }
    // Switching between follow mode and a manual view shows or hides the ruler, hence the layout.
    // A manual view is also what allows a survey to be fetched, hence the second call; the
    // segments are the same, so nothing is marked stale.
    connect(&viewport, &RollViewportStore::changed, this, [this] {
        relayout();
        refreshSurveyAfterFrame(false);
    });
    connect(_store, &MixStore::connectionChanged, this, &MixPage::onStoreChanged);
    connect(_store, &MixStore::contentChanged, this, &MixPage::onStoreChanged);
    // The signals above report only later changes, so role, segments and layout are taken from the
    // store once by hand. _host must be set before applyRole() reads it.
    _host = isHost();
    applyRole();
    _lastSegments = _store->segments().constData();
    refreshSurveyAfterFrame(true);
    relayout();
}

MixPage::~MixPage() = default;

// A page without a store counts as a host, matching the initial value of _host.
bool MixPage::isHost() const
{
    return !_store || _store->connectionClass() == ConnectionClass::host;
}

bool MixPage::spaceBarBound() const
{
    return _host && _activeTab;
}

// Focus is taken only when the page is already visible. If the tab is activated while the page is
// still hidden, showEvent() takes it instead.
void MixPage::setActiveTab(bool active)
{
    if (_activeTab == active)
        return;
    _activeTab = active;
    if (spaceBarBound() && isVisible())
        setFocus(Qt::OtherFocusReason);
}

void MixPage::setSelectionPresent(bool selected)
{
    if (_selected == selected)
        return;
    _selected = selected;
    relayout();
}

// Serves both connectionChanged and contentChanged, so it works out for itself what differs from
// the last call and does nothing when neither role nor segments moved.
void MixPage::onStoreChanged()
{
    if (!_store)
        return;
    const bool host = isHost();
    if (host != _host) {
        _host = host;
        applyRole();
    }
    // Compares the address of the segment data rather than its contents, which keeps frequent
    // content signals cheap. The pointer is only compared, never read through.
    const void* segments = _store->segments().constData();
    if (segments != _lastSegments) {
        _lastSegments = segments;
        // The selection is matched against the new segments before the survey is refreshed. A
        // selection that cannot be found again is announced to the user.
        if (_stores.selection().reresolve(_store->segments()) == SelectionReresolve::vanished)
            showVanishedSelection();
        refreshSurveyAfterFrame(true);
    }
}

// The inspectors receive their new object before the layout can reveal them. Moving from one
// selected object to another leaves the flag true, so setSelectionPresent() returns early and only
// the inspectors' content changes. On deselection they keep the old content and are just hidden.
void MixPage::onSelectionChanged()
{
    const RollSelection& selection = _stores.selection();
    if (selection.selected()) {
        for (MixInspector* inspector : {_railInspector, _sheetInspector})
            if (inspector)
                inspector->setSelection(*selection.selected(), selection.outsideWindow());
    }
    setSelectionPresent(selection.selected().has_value());
}

// Hands the current _host to both inspectors and the ruler. A guest's ruler gets no callbacks, so
// it cannot seek or tap a lane.
void MixPage::applyRole()
{
    for (MixInspector* inspector : {_railInspector, _sheetInspector})
        if (inspector)
            inspector->setHost(_host);
    if (!_ruler)
        return;
    if (_host)
        _ruler->setInteractive(true, [this](double downbeat) { seek(downbeat); }, _onLaneTap);
    else
        _ruler->setInteractive(false);
}

// A zero timer runs the work from the event loop once the current handler has returned. Using the
// page as its context drops the call if the page is destroyed first.
void MixPage::refreshSurveyAfterFrame(bool segmentsChanged)
{
    QTimer::singleShot(0, this, [this, segmentsChanged] {
        MixSurveyStore* survey = _stores.survey();
        if (!survey)
            return;
        // Marking happens for guests and in follow mode too, though neither fetches. If segments
        // change while following, the survey is left stale, and the host's next move to a manual
        // view fetches it.
        if (segmentsChanged)
            survey->markStale();
        if (_host && !_stores.viewport().view().isFollowMode())
            startDetached(survey->refreshIfStale(), kMixTag, QStringLiteral("the whole-mix survey"));
    });
}

void MixPage::relayout()
{
    // One test covers ruler, sheet and rail as well, since the constructor makes them together
    // with the stack.
    if (!_stack)
        return;
    const bool manual = !_stores.viewport().view().isFollowMode();
    // Geometry comes from the page's own size, but the choice between rail and sheet comes from
    // the window's. An empty rectangle in the result means the part is hidden.
    const MixPageLayout::Parts parts =
        MixPageLayout::place(size(), window()->size(), _selected, manual, _sheet->expanded());
    _ruler->setVisible(!parts.ruler.isEmpty());
    if (!parts.ruler.isEmpty())
        _ruler->setGeometry(parts.ruler);
    _stack->setGeometry(parts.stack);
    _sheet->setVisible(!parts.sheet.isEmpty());
    if (!parts.sheet.isEmpty())
        _sheet->setGeometry(parts.sheet);
    for (MixInspector* inspector : {_railInspector, _sheetInspector})
        if (inspector)
            inspector->setWindowWidth(window()->width());
    _rail->setVisible(!parts.rail.isEmpty());
    if (!parts.rail.isEmpty()) {
        _rail->setGeometry(parts.rail);
        // The rail has no layout of its own, so its direct children are stretched over it by hand
        // each time.
        for (QWidget* child : _rail->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            child->setGeometry(_rail->rect());
    }
}

void MixPage::resizeEvent(QResizeEvent*)
{
    relayout();
}

void MixPage::showEvent(QShowEvent*)
{
    relayout();
    if (spaceBarBound())
        setFocus(Qt::OtherFocusReason);
}

void MixPage::handleSpacebar()
{
    // The key filter already tests for typing, but this method is public and can be called without
    // it.
    if (MixPageKeys::typing() || !_store)
        return;
    // The length limit is not consulted: at the limit the space bar still asks to play.
    const bool sent = _store->isPlaying() ? _transport.pause() : _transport.play();
    if (!sent)
        showNotConnected();
}

void MixPage::seek(double downbeat)
{
    const bool sent = _transport.seekDownbeat(downbeat);
    if (!sent)
        showNotConnected();
}

void MixPage::showNotConnected()
{
    showNotice(kNotConnectedMessage, kNotConnectedMs);
}

void MixPage::showVanishedSelection()
{
    // The label may be missing, in which case a general sentence is shown instead of one naming
    // the object.
    const std::optional<QString> label = _stores.selection().takeVanishedLabel();
    showNotice(label ? ProductCopy::selectionLabelNoLongerInMix(*label) : kVanishedUnlabelledMessage,
               kVanishedSelectionMs);
}

void MixPage::showNotice(const QString& message, qint64 durationMs)
{
    // Without an overlay host above the page the notice is dropped silently.
    OverlayHost* overlay = OverlayHost::of(this);
    if (!overlay)
        return;
    overlay->removeCurrentSnackBar();
    SnackBar snackBar;
    snackBar.message = message;
    snackBar.durationMs = durationMs;
    overlay->showSnackBar(std::move(snackBar));
}
