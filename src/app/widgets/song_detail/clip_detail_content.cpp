/*
 * Builds the body of a song's details and keeps it current as newer records arrive. The
 * constructor lays out the fixed parts once. setClip then passes the new record to the rating and
 * tags, swaps the measured values and replaces the prepare button if its stems answer changed. An
 * edit runs from the header's signal through the dialog to save, which writes through the library
 * store, refreshes and reports the result in a snack bar. The store, the overlay and this widget
 * can each go away during that path, so they are held by guarded pointers or copied from
 * beforehand.
 */
#include "widgets/song_detail/clip_detail_content.h"

#include "constants/palette.h"
#include "models/clip/clip_id.h"
#include "services/library/library_requests.h"
#include "state/library/library_store.h"
#include "utils/detached_task.h"
#include "utils/taxonomy_labels.h"
#include "widgets/library/plain_label.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/song_detail/clip_detail_header.h"
#include "widgets/song_detail/clip_detail_text.h"
#include "widgets/song_detail/detail_scalar_line.h"
#include "widgets/song_detail/library_snack_bars.h"
#include "widgets/song_detail/metadata_edit_dialog.h"
#include "widgets/song_detail/prepare_for_mashups_button.h"
#include "widgets/song_detail/rating_row.h"
#include "widgets/song_detail/song_preview_button.h"
#include "widgets/mix_launcher/start_mix_from_song_button.h"
#include "widgets/song_detail/tag_section.h"
#include "widgets/theme/theme_roles.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QLabel>
#include <QVBoxLayout>
#include <QCoroTask>

namespace {

constexpr qint64 kSavedMs = 2000;

QLabel* heading(const QString& text, QWidget* parent)
{
    QLabel* label = plainLabel(text, QString(), parent);
    ThemeRoles::makeTitle(label);
    return label;
}

}  // namespace

// The header reads _services, not the parameter, which has been moved from by then. This relies on
// _services being declared before _header.
ClipDetailContent::ClipDetailContent(SongDetailServices services, const ClipFeatures& clip, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _clip(clip)
    , _header(new ClipDetailHeader(_services.host(), this))
    , _column(new QVBoxLayout(this))
    , _actions(new QWidget(this))
{
    setObjectName(QStringLiteral("library_curation_clip_detail_populated"));
    const bool editable = _services.host();
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(8);
    _column->addWidget(_header);
    connect(_header, &ClipDetailHeader::editRequested, this,
            &ClipDetailContent::edit);

    auto* actions = new QVBoxLayout(_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(2);
    actions->addWidget(new SongPreviewButton(_services, _clip.clipId, _actions));
    // The start button needs the launch service, so it is left out when there is none.
    if (_services.launch)
        actions->addWidget(new StartMixFromSongButton(*_services.launch, _clip.clipId,
                                                      ClipDetailText::residentIdentityLabel(_clip), _clip.isMixReady, _actions),
                           0, Qt::AlignLeft);
    _column->addWidget(_actions);
    // Has to be set before placePrepareButton, which hands it to the new button.
    _hasStems = hasStemsOf(_clip);
    placePrepareButton();

    _values = new QWidget(this);
    _column->addWidget(_values);
    QLabel* note = plainLabel(QStringLiteral("Ratings nudge which songs play in mixes. Tags are for organizing."),
                              QStringLiteral("library_curation_clip_detail_curation_inert_note"), this);
    ThemeRoles::makeCaption(note);
    _column->addWidget(note);
    _column->addWidget(heading(QStringLiteral("Rating"), this));
    _rating = new RatingRow(_services, _clip, editable, this);
    _column->addWidget(_rating);
    _column->addWidget(heading(QStringLiteral("Tags"), this));
    _tags = new TagSection(_services, _clip, editable, this);
    _column->addWidget(_tags);
    renderValues();
}

std::optional<bool> ClipDetailContent::hasStemsOf(const ClipFeatures& clip)
{
    // Mix-ready wins over a list of missing stems. A song that is neither ready nor lists any
    // stays unknown, which is not the same as false.
    if (clip.isMixReady)
        return true;
    if (!clip.missingStems.isEmpty())
        return false;
    return std::nullopt;
}

void ClipDetailContent::placePrepareButton()
{
    // The button gets its stems answer when it is built, so a new answer means a new button. On
    // the first call the pointer is null and the delete does nothing.
    delete _prepare;
    _prepare = new PrepareForMashupsButton(_services, _clip.clipId, _hasStems, _actions);
    // The cast relies on the constructor having given _actions a QVBoxLayout. The button goes to
    // the end, below preview and start.
    static_cast<QVBoxLayout*>(_actions->layout())->addWidget(_prepare);
}

void ClipDetailContent::setClip(const ClipFeatures& clip)
{
    if (clip == _clip)
        return;
    _clip = clip;
    // Compares the three-way answers, so going from unknown to true also replaces the button. An
    // update that leaves the answer alone keeps the existing button and its state.
    if (hasStemsOf(_clip) != _hasStems) {
        _hasStems = hasStemsOf(_clip);
        placePrepareButton();
    }
    _rating->setClip(_clip);
    _tags->setClip(_clip);
    renderValues();
}

void ClipDetailContent::renderValues()
{
    _header->setIdentity(clipLabelOrPlaceholder(_clip.displayTitle(), _clip.clipId), _clip.displayArtists(),
                         _clip.version.value_or(QString()));
    auto* values = new QWidget(this);
    auto* column = new QVBoxLayout(values);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(DetailScalarLine::create(QStringLiteral("Danceability"), ClipDetailText::percentText(_clip.danceability), values));
    column->addWidget(DetailScalarLine::create(QStringLiteral("Energy"), ClipDetailText::percentText(_clip.arousal), values));
    const QString genre = TaxonomyLabels::taxonomyLabel(_clip.genreTop1.value_or(QString()));
    // A song without a genre label gets no line at all.
    if (!genre.isEmpty())
        column->addWidget(DetailScalarLine::create(QStringLiteral("Genre"), genre, values));
    // The swap has to come before the delete: deleting the old widget first would take its place
    // in the column away, leaving nothing to replace.
    _column->replaceWidget(_values, values);
    delete _values;
    _values = values;
}

void ClipDetailContent::edit()
{
    // An earlier override is offered first, then the title on display. With neither, the dialog
    // gets no title.
    std::optional<QString> title = _clip.overrideTitle();
    if (!title && !_clip.displayTitle().isEmpty())
        title = _clip.displayTitle();
    const std::optional<QStringList> artists = _clip.overrideArtists() ? _clip.overrideArtists() : _clip.artists;
    QPointer<ClipDetailContent> self(this);
    // The answer can arrive after this widget is gone, hence the guarded pointer. No edits means
    // there is nothing to save.
    MetadataEditDialog::ask(this, title, artists, [self](std::optional<OrderedJson> edits) {
        if (self && edits)
            startDetached(self->save(std::move(*edits)), QStringLiteral("library"), QStringLiteral("Saving song details"));
    });
}

QCoro::Task<> ClipDetailContent::save(OrderedJson edits)
{
    // The store may go while the write runs (a sheet outliving its page).
    const QPointer<LibraryStore> store = _services.library;
    if (!store)
        co_return;
    // What is needed after the wait is copied into locals here, because this widget may be deleted
    // while the write runs. Don't touch members after the first co_await.
    QPointer<OverlayHost> host = OverlayHost::of(this);
    const QString clipId = _clip.clipId;
    const SongDetailServices::Refresh refresh = _services.refresh();
    const LibraryStore::Sender sender
        = _services.send([clipId, edits](LibraryRequests& requests) { return requests.sendSetClipMetadataEdit(clipId, edits); });
    QCoro::Task<bool> writing = store->setClipMetadataEdit(clipId, edits, sender);
    const bool saved = co_await std::move(writing);
    // Checked again after the wait, since the failure text below is read from the store.
    if (!store)
        co_return;
    if (!saved) {
        LibrarySnackBars::showPlain(host, QStringLiteral("library_curation_metadata_edit_failed_snackbar"),
                                    ClipDetailText::curationFailureText(*store, QStringLiteral("save those song details")));
        co_return;
    }
    // The success message waits for the refresh to finish.
    QCoro::Task<> refreshing = refresh();
    co_await std::move(refreshing);
    LibrarySnackBars::showPlain(host, QStringLiteral("library_curation_metadata_edit_saved_snackbar"),
                                QStringLiteral("Song details saved."), kSavedMs);
}
