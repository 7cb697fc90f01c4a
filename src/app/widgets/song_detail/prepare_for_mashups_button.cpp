/*
 * Offers to prepare one song, sends the request and follows the song's processing status to a
 * verdict. _press() arms the watch and awaits the reply, while signals from the processing and mix
 * stores can end the watch before or after that reply. _pressing covers the wait for the reply and
 * _watching the wait for the verdict; render() derives the button's look from both, the store's
 * status and the give-up marks. The watch must be armed before the request is sent, or a status
 * change that overtakes the reply would be missed.
 */
#include "widgets/song_detail/prepare_for_mashups_button.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "models/engine/connection_class.h"
#include "services/library/library_feed.h"
#include "state/library/catalog_processing_store.h"
#include "state/mix_store.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "widgets/library/plain_label.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/song_detail/library_snack_bars.h"
#include "widgets/theme/theme_roles.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QCoroTask>

namespace {

constexpr int kWidth = 280;
const QString kPrepareForMashupsTag = QStringLiteral("prepare-for-mashups");
const QString kSupporting = QStringLiteral("Prepares this song for mashups by splitting it into vocals and an instrumental.");
const QString kPrepareFailedKey = QStringLiteral("prepare_for_mashups_failed_snackbar");
const QString kFailed = QStringLiteral("Couldn't prepare this song for mashups. Try again.");

}  // namespace

// Members are initialised in the order the header declares them. _services must stay above
// _silence, which takes its clock from there, and _action above _button, which is its child.
PrepareForMashupsButton::PrepareForMashupsButton(SongDetailServices services, QString clipId, std::optional<bool> hasStems,
                                                 QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _clipId(std::move(clipId))
    , _hasStems(hasStems)
    , _silence(_services.clockOrSystem())
    , _ready(plainLabel(QStringLiteral("✔ Ready for mashups"), QStringLiteral("prepare_for_mashups_ready"), this))
    , _action(new QWidget(this))
    , _button(new QPushButton(_action))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    _ready->setFixedWidth(kWidth);
    ThemeRoles::setTextColor(_ready, Palette::kSuccess);
    column->addWidget(_ready);
    auto* actionColumn = new QVBoxLayout(_action);
    actionColumn->setContentsMargins(0, 0, 0, 0);
    actionColumn->setSpacing(2);
    _button->setObjectName(QStringLiteral("prepare_for_mashups"));
    _button->setToolTip(kSupporting);
    actionColumn->addWidget(_button, 0, Qt::AlignLeft);
    QLabel* supporting = plainLabel(kSupporting, QStringLiteral("prepare_for_mashups_supporting"), _action);
    supporting->setFixedWidth(kWidth);
    ThemeRoles::makeCaption(supporting);
    // Measured after makeCaption(), since a change of text style can change the height the text
    // needs at this width.
    supporting->setMinimumHeight(supporting->heightForWidth(kWidth));
    actionColumn->addWidget(supporting);
    column->addWidget(_action);
    connect(_button, &QPushButton::clicked, this,
            [this] { startDetached(_press(), kPrepareForMashupsTag, QStringLiteral("Preparing a song for mashups")); });
    if (_services.processing)
        connect(_services.processing, &CatalogProcessingStore::changed, this, &PrepareForMashupsButton::_onProcessingChanged);
    if (_services.mix)
        connect(_services.mix, &MixStore::connectionChanged, this, &PrepareForMashupsButton::_onConnectionChanged);
    render();
}

std::optional<QString> PrepareForMashupsButton::status() const
{
    return _services.processing ? _services.processing->statusFor(_clipId) : std::nullopt;
}

void PrepareForMashupsButton::render()
{
    // An unknown _hasStems does not equal false, so the block stays hidden until the song is known
    // to lack stems.
    const bool offered = _hasStems == false && _services.mix && _services.mix->canProcessNow() == true && _services.host();
    setVisible(offered);
    if (!offered)
        return;
    const std::optional<QString> now = status();
    const bool ready = now == QStringLiteral("ready");
    _ready->setVisible(ready);
    _action->setVisible(!ready);
    // After a give-up at "processing", that same status no longer counts as busy, so the user can
    // press again. After a give-up with no status, a later "processing" differs from
    // _stageAtGiveUp and does show as busy.
    const bool processing = now == QStringLiteral("processing") && !(_gaveUpWaiting && now == _stageAtGiveUp);
    const bool busy = _pressing || _watching || processing;
    _button->setText(busy ? QStringLiteral("◌ Preparing…") : QStringLiteral("∿ Prepare for mashups"));
    _button->setEnabled(!busy);
}

QCoro::Task<> PrepareForMashupsButton::_press()
{
    if (_pressing || !_services.feed)
        co_return;
    QPointer<PrepareForMashupsButton> self(this);
    // Kept for the notices that come later from store signals and the timer. It is a QPointer, so
    // it turns null if the overlay goes away first.
    _host = OverlayHost::of(this);
    const qint64 generation = ++_pressGeneration;
    _armVerdictListener();
    // Remembers whether the link was up at the press, because only a link that has been up can be
    // reported as lost.
    _wasConnected = _services.mix && _services.mix->wsStatus() == MixStore::kStatusConnected;
    _pressing = true;
    render();
    LibrarySnackBars::showPlain(_host, QStringLiteral("prepare_for_mashups_started_snackbar"),
                                QStringLiteral("Preparing this song for mashups. This can take a few minutes."), kStartedMs);
    const QString clipId = _clipId;
    LibraryRequests& requests = _services.feed->requests();
    QCoro::Task<EngineResult<ProcessNowStarted>> request = requests.sendProcessNow(clipId);
    const EngineResult<ProcessNowStarted> reply = co_await std::move(request);
    // No answer came, so the engine may or may not have started the work, and the notice asks the
    // user to check first. The widget may have been destroyed during the wait, so `self` is tested
    // before any member is touched.
    if (!reply.ok() && !reply.error().isRefusal()) {
        if (!self || generation != _pressGeneration)
            co_return;
        AppLog::w(kPrepareForMashupsTag, QStringLiteral("process_now failed"), clipId + QStringLiteral(": ") + reply.error().detail());
        _disarmVerdictListener();
        _show(kPrepareFailedKey, QStringLiteral("No reply from the host. Check whether this song is still preparing before you try again."));
        _pressing = false;
        render();
        co_return;
    }
    if (!self || generation != _pressGeneration)
        co_return;
    _pressing = false;
    // Failures other than refusals have returned above, so refusal() has a value to dereference
    // here.
    if (!reply.ok()) {
        // "refused" is the engine's word that this computer cannot; any other status is unexpected.
        const ReplyFailure& refusal = *reply.error().refusal();
        const QString said = refusal.detail().value_or(QString());
        _disarmVerdictListener();
        if (refusal.status() == QStringLiteral("refused")) {
            AppLog::w(kPrepareForMashupsTag, QStringLiteral("process_now refused"), clipId + QStringLiteral(": ") + said);
            _show(QStringLiteral("prepare_for_mashups_refused_snackbar"), QStringLiteral("This computer can't prepare this song for mashups."));
        } else {
            AppLog::w(kPrepareForMashupsTag, QStringLiteral("process_now unexpected reply"), clipId + QStringLiteral(": ") + said);
            _show(kPrepareFailedKey, kFailed);
        }
    } else if (_watching) {
        // Reached only while still watching: if the store delivered a verdict before the reply,
        // that verdict's notice stands. A song already in progress keeps the watch on, as its
        // verdict is still to come.
        if (reply->alreadyRunning.contains(clipId)) {
            _show(QStringLiteral("prepare_for_mashups_already_running_snackbar"),
                  QStringLiteral("This song is already being prepared for mashups."));
        } else if (reply->worklistSize == 0 && reply->accepted.isEmpty()) {
            // An empty worklist with nothing accepted means no work was queued, so there is no
            // verdict to wait for.
            _disarmVerdictListener();
            _show(QStringLiteral("prepare_for_mashups_already_ready_snackbar"), QStringLiteral("This song is already ready for mashups."));
        } else if (!_services.processing) {
            // Without a processing store no status change can arrive, and the button would look
            // busy until the silence bound passed.
            _disarmVerdictListener();
        }
    }
    render();
}

void PrepareForMashupsButton::_armVerdictListener()
{
    _watching = true;
    // The status at the press may be left over from an earlier run, so it is stored for comparison
    // and does not count as this press's verdict.
    _stageAtArm = status();
    _stageMoved = false;
    _gaveUpWaiting = false;
    _stageAtGiveUp.reset();
    _restartSilenceBound();
}

void PrepareForMashupsButton::_disarmVerdictListener()
{
    _watching = false;
    _silence.stop();
}

void PrepareForMashupsButton::_restartSilenceBound()
{
    // Runs on arming and again on each processing change during the watch, so it bounds silence,
    // not total time. With news every 10 minutes the 15-minute bound is not reached, however long
    // the work takes.
    _silence.start(kSilenceBoundMs, [this] { _onSilenceBoundPassed(); });
}

void PrepareForMashupsButton::_onSilenceBoundPassed()
{
    if (_watching)
        _giveUpOnVerdict(QStringLiteral("prepare_for_mashups_timeout_snackbar"),
                         QStringLiteral("No update on this song for a while. Try again if it doesn't finish."));
}

void PrepareForMashupsButton::_onProcessingChanged()
{
    if (!_watching) {
        render();
        return;
    }
    // Restarted before the song's status is compared, so a change signal counts as news even when
    // this song's status stays the same.
    _restartSilenceBound();
    const std::optional<QString> now = status();
    // With "failed" at the press, another signal that still reads "failed" is ignored. Once
    // "processing" is seen _stageMoved is set, and a "failed" after that is taken as the verdict.
    if (!_stageMoved) {
        if (now == _stageAtArm) {
            render();
            return;
        }
        _stageMoved = true;
    }
    const std::optional<ClipProcessingFailure> failure = _services.processing ? _services.processing->failureFor(_clipId) : std::nullopt;
    const std::optional<QString> remedy = failure ? failure->remedy : std::nullopt;
    // Ends the watch although the work may still finish later; a "ready" after this changes the
    // display through render() but shows no notice.
    if (now == QStringLiteral("deferred")) {
        _disarmVerdictListener();
        _show(QStringLiteral("prepare_for_mashups_deferred_snackbar"),
              remedy ? ProductCopy::prepareForMashupsDeferredWithRemedy(*remedy)
                     : QStringLiteral("Another app is using the graphics card. Preparing this song will try again on its own."));
    } else if (now == QStringLiteral("ready")) {
        _disarmVerdictListener();
        _show(QStringLiteral("prepare_for_mashups_done_snackbar"), QStringLiteral("This song is ready for mashups."));
    } else if (now == QStringLiteral("failed")) {
        _disarmVerdictListener();
        _show(kPrepareFailedKey, remedy ? ProductCopy::prepareForMashupsFailedWithRemedy(*remedy) : kFailed);
    }
    render();
}

void PrepareForMashupsButton::_onConnectionChanged()
{
    if (_watching && _services.mix) {
        // Pressed while offline, the watch survives further offline signals; it first has to see a
        // connection, and the next signal without one then ends it.
        if (_services.mix->wsStatus() == MixStore::kStatusConnected)
            _wasConnected = true;
        else if (_wasConnected)
            _giveUpOnVerdict(QStringLiteral("prepare_for_mashups_lost_snackbar"),
                             QStringLiteral("Lost the connection while preparing this song. Reconnect to see if it finished."));
    }
    render();
}

void PrepareForMashupsButton::_giveUpOnVerdict(const QString& key, const QString& text)
{
    _disarmVerdictListener();
    _gaveUpWaiting = true;
    // Has to be recorded before render(), which compares the current status with it to decide
    // whether the button is free again.
    _stageAtGiveUp = status();
    _show(key, text);
    render();
}

void PrepareForMashupsButton::_show(const QString& key, const QString& text)
{
    if (!_host)
        return;
    // Lets the outcome take the place of the notice on show, such as the one that announced the
    // start.
    _host->removeCurrentSnackBar();
    LibrarySnackBars::showPlain(_host, key, text, kOutcomeMs);
}
