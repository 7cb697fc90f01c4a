/*
 * Turns an engine reply into plain values and wording for the export's sheets and messages.
 * Reading is lenient: a missing member leaves an empty string, an unset path or a count of 0, and
 * is not reported.
 */
#include "widgets/setlist/setlist_export.h"

#include "generated/product_copy.h"
#include "services/engine_link/engine_frame.h"
#include <simdjson.h>

SetlistExport SetlistExport::fromReply(const EngineFrame& reply)
{
    SetlistExport result;
    result.markdown = reply.text("markdown").value_or(QString());
    result.plaintext = reply.text("plaintext").value_or(QString());
    if (const std::optional<EngineFrame> paths = reply.memberFrame("paths")) {
        result.markdownPath = paths->text("md");
        result.textPath = paths->text("txt");
    }
    if (const std::optional<EngineFrame> summary = reply.memberFrame("summary")) {
        // Songs are counted from the tracks array itself; if it is missing or not an array,
        // songCount stays 0.
        if (const auto tracks = summary->member("tracks"); tracks && tracks->is_array())
            result.songCount = qint64(simdjson::dom::array(*tracks).size());
    }
    return result;
}

QString SetlistExport::refusalDetails(const EngineFrame& reply)
{
    QString details = QStringLiteral("status: ") + reply.memberText("status").value_or(QStringLiteral("(none)"));
    // A status of busy with the message Wait gives two lines, "status: busy" and "Wait"; without a
    // message only the first remains.
    if (const std::optional<QString> message = reply.text("message"))
        details += u'\n' + *message;
    return details;
}

QString SetlistExport::subtitle() const
{
    if (!markdownPath)
        return ProductCopy::settingsSessionSetlistSubtitleWithoutPath(songCount);
    return ProductCopy::settingsSessionSetlistSubtitleWithPath(songCount, *markdownPath);
}
