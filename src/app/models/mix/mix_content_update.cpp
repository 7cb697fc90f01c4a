/*
 * Turns a `mix_content` object into a set of optional members. Its two large parts, the sections
 * and the clip directory, come from the caller's earlier read or from the content itself, then
 * side by side when the sections are many. A bad section or downbeat fails the whole update, while
 * a bad directory entry or plan intent costs just itself. `shareRepeatsOf` comes afterwards, once
 * the held lists are at hand to compare with.
 */
#include "models/mix/mix_content_update.h"

#include "platform/parallel_ranges.h"
#include "utils/json_object_reader.h"

#include <simdjson.h>

namespace {

// Counts sections, not directory entries: with 199 the two reads follow one another, with 200 they
// run together.
constexpr std::size_t kSectionsReadBesideDirectory = 200;

// A failure and a decoded none are both passed over, so the result may be shorter than the array,
// or empty and still present.
QList<PlanIntentView> decodablePlanIntents(simdjson::dom::array intents)
{
    QList<PlanIntentView> kept;
    for (simdjson::dom::element item : intents) {
        Expected<std::optional<PlanIntentView>, DecodeError> intent = PlanIntentView::fromJson(item);
        if (intent && intent.value())
            kept.append(std::move(*intent.value()));
    }
    return kept;
}

QHash<QString, ClipDirectoryEntry> directoryEntries(JsonObjectReader& reader, simdjson::dom::object directory,
                                                    std::optional<DecodeError>& unreadable)
{
    const std::string path = reader.fieldPath("clip_directory");
    QHash<QString, ClipDirectoryEntry> entries;
    entries.reserve(qsizetype(directory.size()));
    for (const simdjson::dom::key_value_pair member : directory) {
        // Passed over before decoding, so a null entry is not recorded as a failure.
        if (member.value.is_null())
            continue;
        const QString clipId = jsonQString(member.key);
        Expected<ClipDirectoryEntry, DecodeError> entry =
            ClipDirectoryEntry::fromJson(clipId, member.value, path + '.' + std::string(member.key));
        if (entry)
            entries.insert(clipId, std::move(entry).value());
        else if (!unreadable)
            unreadable = entry.error();
    }
    return entries;
}

}  // namespace

Expected<MixContentUpdate, DecodeError> MixContentUpdate::fromJson(simdjson::dom::object content,
                                                                  const ReadApart* readApart)
{
    JsonObjectReader reader(content);
    MixContentUpdate update;
    if (std::optional<QString> name = reader.optionalString("mix_name"); name && !name->isEmpty())
        update.mixName = std::move(name);
    update.currentDownbeat = reader.strictOptionalNumber("current_downbeat");
    const std::optional<simdjson::dom::array> segments = reader.optionalArray("segments");
    DirectoryRead directory;
    if (readApart) {
        // The content still decides whether there is a `segments` member at all: without one, the
        // sections read apart are not used.
        if (segments && readApart->sections) {
            update.segments = readApart->sections.value();
        } else if (segments) {
            // Handed to the reader, so that the one check further down returns it like a failure
            // met here.
            const DecodeError& failure = readApart->sections.error();
            reader.fail(failure.code, failure.field, failure.detail);
        }
        directory = readApart->directory;
    } else {
        // The two reads write to separate objects, this one to `reader` and `update`, the other to
        // `directory`, so they can run at once. `directory` is moved into `update` only
        // afterwards.
        const auto readSections = [&reader, &segments, &update] {
            if (segments)
                update.segments = MixSegmentView::listFromJson(reader, "segments", *segments);
        };
        const auto readDirectory = [content, &directory] { directory = readClipDirectory(content); };
        // A long mix's directory is read beside its sections; a short one's is not worth a thread.
        if (segments && segments->size() >= kSectionsReadBesideDirectory) {
            ParallelRanges::runBoth(readSections, readDirectory);
        } else {
            readSections();
            readDirectory();
        }
    }
    update.clipDirectory = std::move(directory.entries);
    update.unreadableClipEntry = std::move(directory.unreadableEntry);
    // No failure is looked for after this point, so the flags and intents below cannot fail the
    // update.
    if (reader.failed())
        return reader.error();
    update.undoLastAvailable = reader.optionalBool("undo_last_available");
    update.planIntentsHonored = reader.optionalBool("plan_intents_honored");
    if (const std::optional<simdjson::dom::array> intents = reader.optionalArray("plan_intents"))
        update.planIntents = decodablePlanIntents(*intents);
    return update;
}

MixContentUpdate::DirectoryRead MixContentUpdate::readClipDirectory(simdjson::dom::object content)
{
    // With a reader of its own: the sections' reader may take a failure
    // meanwhile, on another thread.
    JsonObjectReader reader(content);
    DirectoryRead read;
    if (const std::optional<simdjson::dom::object> directory = reader.optionalObject("clip_directory"))
        read.entries = directoryEntries(reader, *directory, read.unreadableEntry);
    return read;
}

void MixContentUpdate::shareRepeatsOf(const QList<MixSegmentView>& heldSegments,
                                      const QHash<QString, ClipDirectoryEntry>& heldClipDirectory)
{
    if (segments && *segments == heldSegments)
        segments = heldSegments;
    if (clipDirectory && *clipDirectory == heldClipDirectory)
        clipDirectory = heldClipDirectory;
}
