/*
 * Shows one song's identity, actions and values, and saves edits to its title and artists. seed()
 * fills _title, _artists and _version from the row, fetchIdentity() later replaces them with the
 * engine's answer, and render() draws them with the row as fallback. The action and value blocks
 * are rebuilt whole and swapped into the column. Each coroutine remembers the clip id it started
 * with, and after a wait it changes the widget only if that still exists and shows the same song.
 */
#include "widgets/song_detail/query_clip_detail.h"

#include "constants/palette.h"
#include "models/clip/clip_id.h"
#include "models/clip/display_identity.h"
#include "models/clip/query_clip_row.h"
#include "services/library/library_requests.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/failure_copy.h"
#include "utils/taxonomy_labels.h"
#include "widgets/library/plain_label.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/song_detail/clip_detail_header.h"
#include "widgets/song_detail/clip_detail_text.h"
#include "widgets/song_detail/detail_scalar_line.h"
#include "widgets/song_detail/library_snack_bars.h"
#include "widgets/song_detail/metadata_edit_dialog.h"
#include "widgets/song_detail/prepare_for_mashups_button.h"
#include "widgets/song_detail/song_preview_button.h"
#include "widgets/mix_launcher/start_mix_from_song_button.h"
#include "widgets/theme/theme_roles.h"

#include <nlohmann/json.hpp>

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QCoroTask>

namespace {

constexpr qint64 kSavedNoticeMs = 2000;
const QString kClipDetailTag = QStringLiteral("clip-detail");
const QString kMetadataFailedKey = QStringLiteral("library_curation_metadata_edit_failed_snackbar");

}  // namespace

QueryClipDetail::QueryClipDetail(SongDetailServices services, QueryRowPtr row, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _row(std::move(row))
    , _header(new ClipDetailHeader(_services.host(), this))
    , _column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("library_curation_clip_detail_query_row"));
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(8);
    _column->addWidget(_header);
    connect(_header, &ClipDetailHeader::editRequested, this, &QueryClipDetail::edit);
    // The order matters: renderActions() builds its label from the seeded identity, and adding the
    // actions before the first render() puts them above the values.
    seed();
    renderActions();
    render();
    startDetached(fetchIdentity(), kClipDetailTag, QStringLiteral("Fetching a song's identity"));
}

QString QueryClipDetail::clipId() const
{
    return _row->clipId;
}

// A missing field becomes an empty one, which the rest of the class treats as not known.
void QueryClipDetail::seed()
{
    _title = _row->title.value_or(QString());
    _artists = _row->artists.value_or(QStringList());
    _version = _row->version.value_or(QString());
}

void QueryClipDetail::setRow(QueryRowPtr row)
{
    // A null row is ignored, so _row, which is dereferenced without checks elsewhere, is not
    // replaced by null.
    if (!row)
        return;
    // Compared before the move replaces _row. New data for the same song keeps the fetched or
    // edited identity and the existing action widgets, so a running preparation watch goes on;
    // another song resets both.
    const bool other = row->clipId != _row->clipId;
    _row = std::move(row);
    if (other) {
        seed();
        renderActions();
    }
    render();
    if (other)
        startDetached(fetchIdentity(), kClipDetailTag, QStringLiteral("Fetching a song's identity"));
}

QString QueryClipDetail::artistsLine() const
{
    // Offers the sources in order: the current identity, the row's artists, then the row's display
    // artist.
    return artistLine(_artists, artistLine(_row->artists.value_or(QStringList()), _row->displayArtist()));
}

void QueryClipDetail::renderActions()
{
    auto* actions = new QWidget(this);
    auto* column = new QVBoxLayout(actions);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(new SongPreviewButton(_services, _row->clipId, actions));
    const QString label = ClipDetailText::identityLabel(artistsLine(), _title, _version, _row->clipId);
    if (_services.launch)
        column->addWidget(new StartMixFromSongButton(*_services.launch, _row->clipId, label, _row->isMixReady, actions), 0,
                          Qt::AlignLeft);
    column->addWidget(new PrepareForMashupsButton(_services, _row->clipId, _row->hasStems, actions));
    if (_actions) {
        // Keeps the block's place between header and values. Deleting the old block also destroys
        // its prepare button and so ends any watch it had running.
        _column->replaceWidget(_actions, actions);
        delete _actions;
    } else {
        _column->addWidget(actions);
    }
    _actions = actions;
}

void QueryClipDetail::render()
{
    const QueryClipRow& row = *_row;
    // An empty _title falls back to the row's display title, with the clip id passed along for the
    // placeholder.
    const QString title = !_title.isEmpty() ? _title : clipLabelOrPlaceholder(row.displayTitle(), row.clipId);
    _header->setIdentity(title, artistsLine(), _version);

    auto* values = new QWidget(this);
    auto* column = new QVBoxLayout(values);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The numeric lines test for presence, not for a non-zero value, so a BPM of 0 is still shown
    // while a missing one has no line. Key and genre must also be non-empty.
    if (row.bpm)
        column->addWidget(DetailScalarLine::create(QStringLiteral("BPM"), QString::number(ClipDetailText::roundHalfAway(*row.bpm)), values));
    if (row.durationSeconds)
        column->addWidget(DetailScalarLine::create(QStringLiteral("Duration"), ClipDetailText::durationText(*row.durationSeconds), values));
    if (row.key && !row.key->isEmpty())
        column->addWidget(DetailScalarLine::create(QStringLiteral("Key"), *row.key, values));
    const QString genre = TaxonomyLabels::taxonomyLabel(row.genreTop1.value_or(QString()));
    if (!genre.isEmpty())
        column->addWidget(DetailScalarLine::create(QStringLiteral("Genre"), genre, values));
    if (row.arousal)
        column->addWidget(DetailScalarLine::create(QStringLiteral("Energy"), ClipDetailText::percentText(*row.arousal), values));
    if (const std::optional<QString> gap = row.readinessGapDetail()) {
        QLabel* note = plainLabel(*gap, QStringLiteral("library_curation_clip_detail_getting_ready"), values);
        QFont italic = note->font();
        italic.setItalic(true);
        note->setFont(italic);
        ThemeRoles::setTextColor(note, Palette::kSecondaryText);
        column->addWidget(note);
    }
    if (_values) {
        // The new block takes the old one's position before the old one is deleted, so the column
        // keeps its order on every refresh.
        _column->replaceWidget(_values, values);
        delete _values;
    } else {
        _column->addWidget(values);
    }
    _values = values;
}

QCoro::Task<> QueryClipDetail::fetchIdentity()
{
    // Without a query service the seeded identity simply stays.
    if (!_services.queries)
        co_return;
    QPointer<QueryClipDetail> self(this);
    const QString clipId = _row->clipId;
    QCoro::Task<EngineResult<QueryClipRow>> fetching
        = _services.queries.oneSong(clipId, QStringList{QStringLiteral("identity")});
    const EngineResult<QueryClipRow> row = co_await std::move(fetching);
    // This branch uses only local values, so it can log even if the widget was destroyed during
    // the wait.
    if (!row.ok() && !row.error().isRefusal() && row.error().code() != EngineFailure::Code::malformed) {
        AppLog::w(kClipDetailTag, QStringLiteral("identity fetch for ") + clipId + QStringLiteral(" failed"), row.error().detail());
        co_return;
    }
    // If song A's answer arrives after the pane has moved to song B, it is dropped here and does
    // not overwrite B's identity.
    if (!self || self->_row->clipId != clipId)
        co_return;
    if (!row.ok()) {
        // A malformed answer reaches this point too but ends without a log line; in both cases the
        // identity on show is kept.
        if (row.error().isRefusal()) {
            const QString status = row.error().refusal()->status().value_or(QString());
            AppLog::w(kClipDetailTag, QStringLiteral("identity fetch for ") + clipId + QStringLiteral(" answered \"") + status + QLatin1Char('"'));
        }
        co_return;
    }
    _title = row->title.value_or(QString());
    _artists = row->artists.value_or(QStringList());
    _version = row->version.value_or(QString());
    // Redraws the header and values but not the actions, whose buttons keep their state.
    render();
}

void QueryClipDetail::edit()
{
    QPointer<QueryClipDetail> self(this);
    const std::optional<QString> title = _title.isEmpty() ? std::nullopt : std::optional(_title);
    // Empty means unknown here, so the dialog gets no value instead of an empty one.
    const std::optional<QStringList> artists = _artists.isEmpty() ? std::nullopt : std::optional(_artists);
    MetadataEditDialog::ask(this, title, artists, [self](std::optional<OrderedJson> edits) {
        // Cancelling gives no edits and sends nothing, while an empty but present map is still
        // sent.
        if (self && edits)
            startDetached(self->save(std::move(*edits)), QStringLiteral("library"), QStringLiteral("Saving song details"));
    });
}

QCoro::Task<> QueryClipDetail::save(OrderedJson edits)
{
    QPointer<QueryClipDetail> self(this);
    // Everything needed after the wait is gathered here, since the widget may be gone by then.
    // `connected` therefore describes the link when the save began, not when it failed.
    QPointer<OverlayHost> host = OverlayHost::of(this);
    const bool connected = _services.connected();
    const QString clipId = _row->clipId;
    const SongDetailServices::Refresh refresh = _services.refresh();
    // The lambda holds its own copies of the clip id and edits and does not depend on the widget.
    const SongDetailServices::Send send
        = _services.send([clipId, edits](LibraryRequests& requests) { return requests.sendSetClipMetadataEdit(clipId, edits); });
    QCoro::Task<EngineResult<void>> sending = send();
    const EngineResult<void> sent = co_await std::move(sending);
    // Reported before the check below, so the user learns of the failed save even after moving to
    // another song. A refusal is reported only while the same song is on show.
    if (!sent.ok() && !sent.error().isRefusal()) {
        AppLog::w(QStringLiteral("library"), QStringLiteral("set_clip_metadata_edit failed"), clipId + QStringLiteral(": ") + sent.error().detail());
        LibrarySnackBars::showPlain(host, kMetadataFailedKey,
                                    FailureCopy::sentenceFor(sent.error(), QStringLiteral("save those song details"), connected));
        co_return;
    }
    if (!self || self->_row->clipId != clipId)
        co_return;
    if (!sent.ok()) {
        LibrarySnackBars::reportRefusal(host, kMetadataFailedKey, QStringLiteral("Couldn't save the song details."), sent.error(),
                                        QStringLiteral("set_clip_metadata_edit"));
        co_return;
    }
    // The accepted edits are shown at once, without waiting for the engine's identity. With only a
    // title in the map, _artists ends up empty and the line falls back to the row's artists.
    const auto title = edits.find("title");
    _title = title != edits.end() && title->is_string() ? QString::fromStdString(title->get<std::string>()) : QString();
    _artists.clear();
    if (const auto artists = edits.find("artists"); artists != edits.end() && artists->is_array()) {
        // A name that is not a string is kept as its JSON text, so the number 7 becomes "7".
        for (const OrderedJson& name : *artists)
            _artists.append(name.is_string() ? QString::fromStdString(name.get<std::string>()) : QString::fromStdString(name.dump()));
    }
    render();
    LibrarySnackBars::showPlain(host, QStringLiteral("library_curation_metadata_edit_saved_snackbar"),
                                QStringLiteral("Song details saved."), kSavedNoticeMs);
    // The list is refreshed before the identity is fetched again. This second wait needs its own
    // check, as the song may have changed or the widget gone meanwhile.
    QCoro::Task<> refreshing = refresh();
    co_await std::move(refreshing);
    if (!self || self->_row->clipId != clipId)
        co_return;
    startDetached(fetchIdentity(), kClipDetailTag, QStringLiteral("Fetching a song's identity"));
}
