/*
 * Chooses which checklist to show for a row and feeds it to one child section. The row's own
 * checklist comes first, then one fetched from the engine, then the resident copy supplied by the
 * owner. A fetch runs when a song first appears without its own checklist, and its answer counts
 * only while that song is still displayed.
 */
#include "widgets/song_detail/clip_completion_for_row.h"

#include "models/clip/query_clip_row.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "widgets/song_detail/clip_completion_section.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QCoroTask>

namespace {

const QString kCompletionTag = QStringLiteral("clip-detail");

}  // namespace

ClipCompletionForRow::ClipCompletionForRow(SongDetailServices services, QueryRowPtr row, std::optional<ClipCompletion> resident,
                                           bool hasResident, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _row(std::move(row))
    , _resident(std::move(resident))
    , _hasResident(hasResident)
    , _section(new ClipCompletionSection(_services, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_section);
    render();
    // The resident copy, if there is one, is already visible while the fetch runs. The row is
    // dereferenced here, so the constructor needs a non-null one.
    if (!_row->completion)
        startDetached(fetch(), kCompletionTag, QStringLiteral("Fetching a song's checklist"));
}

void ClipCompletionForRow::setRow(QueryRowPtr row, std::optional<ClipCompletion> resident, bool hasResident)
{
    if (!row)
        return;
    // Compared before the move below replaces the old row.
    const bool other = row->clipId != _row->clipId;
    _row = std::move(row);
    _resident = std::move(resident);
    _hasResident = hasResident;
    // Another song must not inherit the fetched checklist. A newer record of the same song keeps
    // it and starts no second fetch.
    if (other) {
        _fetched.reset();
        _answered = false;
    }
    render();
    if (other && !_row->completion)
        startDetached(fetch(), kCompletionTag, QStringLiteral("Fetching a song's checklist"));
}

void ClipCompletionForRow::render()
{
    std::optional<ClipCompletion> shown;
    if (_row->completion)
        shown = *_row->completion;
    else if (_fetched)
        shown = _fetched;
    else
        shown = _resident;
    // The section stays hidden while nothing is known. Once answered it shows even without a
    // checklist, and the section then receives an empty optional.
    const bool visible = _row->completion || _answered || _hasResident;
    _section->setInputs(_row->clipId, shown, visible);
}

QCoro::Task<> ClipCompletionForRow::fetch()
{
    if (!_services.queries)
        co_return;
    QPointer<ClipCompletionForRow> self(this);
    // A copy, because _row may point to another song by the time the answer arrives.
    const QString clipId = _row->clipId;
    QCoro::Task<EngineResult<QueryClipRow>> fetching
        = _services.queries.oneSong(clipId, QStringList{QStringLiteral("identity"), QStringLiteral("completion")});
    const EngineResult<QueryClipRow> row = co_await std::move(fetching);
    // This tells a reply, even a refused or malformed one, from a request that got none. It is
    // wider than _answered, which is set only for a good row or an unknown band.
    const bool answered = row.ok() || row.error().isRefusal() || row.error().code() == EngineFailure::Code::malformed;
    if (!answered) {
        AppLog::w(kCompletionTag, QStringLiteral("completion fetch for ") + clipId + QStringLiteral(" failed"), row.error().detail());
        co_return;
    }
    // If the user moves from song A to B during the wait, A's late answer is dropped here and B's
    // own fetch fills the section.
    if (!self || self->_row->clipId != clipId)
        co_return;
    if (row.ok()) {
        // A good row without a checklist clears _fetched, so render() falls back to the resident
        // copy.
        _fetched = row->completion ? std::optional<ClipCompletion>(*row->completion) : std::nullopt;
        _answered = true;
    } else if (row.error().refusalCode() == QStringLiteral("unknown_band")) {
        // This refusal still settles the question: the section becomes visible with whatever copy
        // is at hand.
        _answered = true;
    } else {
        // A malformed answer came with status "ok".
        const std::optional<ReplyFailure>& refusal = row.error().refusal();
        const QString status = refusal ? refusal->status().value_or(QString()) : QStringLiteral("ok");
        AppLog::w(kCompletionTag,
                  QStringLiteral("completion fetch for ") + clipId + QStringLiteral(" answered \"") + status + QLatin1Char('"'),
                  row.error().refusalCode().value_or(QString()));
        co_return;
    }
    render();
}
