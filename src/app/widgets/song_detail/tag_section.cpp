/*
 * Shows a song's tags as chips and, for an editable section, saves additions and removals. Both
 * kinds of edit build a complete new tag list from the current one and hand it to a shared write
 * coroutine, which goes through the library store. The section's own list isn't touched by an
 * edit: the chips change when setClip delivers a clip with other tags, and that rebuilds the row.
 * The input field is created once and put back after the chips on each rebuild.
 */
#include "widgets/song_detail/tag_section.h"

#include "services/library/library_requests.h"
#include "state/library/library_store.h"
#include "utils/detached_task.h"
#include "widgets/library/plain_label.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/song_detail/clip_detail_text.h"
#include "widgets/song_detail/library_snack_bars.h"
#include "widgets/song_detail/tag_chip.h"
#include "widgets/chip_flow_layout.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QCoroTask>

namespace {
const QString kTagsKey = QStringLiteral("library_curation_clip_detail_tags");
}

TagSection::TagSection(SongDetailServices services, const ClipFeatures& clip, bool editable, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _clipId(clip.clipId)
    , _tags(clip.tags)
    , _editable(editable)
    , _chips(new QWidget(this))
    , _row(new ChipFlowLayout(_chips, 6))
{
    setObjectName(QStringLiteral("library_curation_clip_detail_tag_section_") + _clipId);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_chips);
    if (_editable) {
        _field = new QLineEdit(_chips);
        _field->setObjectName(QStringLiteral("library_curation_tag_add_field"));
        _field->setPlaceholderText(QStringLiteral("Add a tag"));
        _field->setFixedWidth(kFieldWidth);
        connect(_field, &QLineEdit::returnPressed, this, &TagSection::submit);
    }
    render();
}

void TagSection::setClip(const ClipFeatures& clip)
{
    // An unchanged clip skips the rebuild, so the existing chips are not destroyed and made again.
    if (clip.tags == _tags && clip.clipId == _clipId)
        return;
    _clipId = clip.clipId;
    _tags = clip.tags;
    render();
}

void TagSection::render()
{
    // takeAt hands over the layout item but not its widget, so both are deleted here. The input
    // field is spared because it is used again below, with its text and connection intact. For a
    // guest _field is null, so the test spares no chip or label.
    while (QLayoutItem* item = _row->takeAt(0)) {
        if (item->widget() != _field)
            delete item->widget();
        delete item;
    }
    // A guest's "No tags" stands in for the row of chips and answers to the row's key.
    const bool showsNoTags = !_editable && _tags.isEmpty();
    _chips->setObjectName(showsNoTags ? QString() : kTagsKey);
    if (showsNoTags) {
        QLabel* none = plainLabel(QStringLiteral("No tags"), kTagsKey, _chips);
        QFont italic = none->font();
        italic.setItalic(true);
        none->setFont(italic);
        _row->addWidget(none);
        return;
    }
    for (const QString& tag : _tags) {
        std::function<void()> remove;
        if (_editable) {
            remove = [this, tag] {
                // The list is read at the click, not when the chip was made. With tags a, b and c,
                // removing b writes a and c.
                QStringList kept = _tags;
                kept.removeAll(tag);
                startDetached(write(kept), QStringLiteral("library"), QStringLiteral("Saving tags"));
            };
        }
        _row->addWidget(new TagChip(tag, std::move(remove), _chips));
    }
    if (_field)
        _row->addWidget(_field);
    _chips->updateGeometry();
}

// Clears the field and keeps the focus there, so several tags can be typed in a row. This happens
// before the checks, so blank or duplicate input is dropped too, and a failed write doesn't bring
// the text back. The duplicate test respects case: "Rock" can be added beside "rock".
void TagSection::submit()
{
    const QString tag = _field->text().trimmed();
    _field->clear();
    _field->setFocus();
    if (tag.isEmpty() || _tags.contains(tag, Qt::CaseSensitive))
        return;
    QStringList next = _tags;
    next.append(tag);
    startDetached(write(next), QStringLiteral("library"), QStringLiteral("Saving tags"));
}

QCoro::Task<> TagSection::write(QStringList tags)
{
    // The store may go while the write runs (a sheet outliving its page).
    const QPointer<LibraryStore> store = _services.library;
    if (!store)
        co_return;
    QPointer<OverlayHost> host = OverlayHost::of(this);
    // Copied so that the write stays with this song if setClip switches the section to another one
    // during the wait.
    const QString clipId = _clipId;
    const LibraryStore::Sender sender
        = _services.send([clipId, tags](LibraryRequests& requests) { return requests.sendSetClipTags(clipId, tags); });
    QCoro::Task<bool> writing = store->setClipTags(clipId, tags, sender);
    const bool saved = co_await std::move(writing);
    // If the store has gone there is nothing to build the failure sentence from, so the write ends
    // silently.
    if (!store)
        co_return;
    if (saved)
        co_return;
    LibrarySnackBars::showPlain(host, QStringLiteral("library_curation_tags_failed_snackbar"),
                                ClipDetailText::curationFailureText(*store, QStringLiteral("save those tags")));
}
