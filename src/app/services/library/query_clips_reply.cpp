/*
 * Turns a "query_clips" reply into an answer in two steps: first the status, totals, facets and
 * diagnostics, then the rows. Both decoders share the first step and go on to the rows only when
 * it succeeded with `Kind::rows`, so a refusal or a warming answer never reaches the row decoder.
 * They differ only in where the rows are decoded. Rows that fail to decode do not fail the answer;
 * they are counted in `dropped`.
 */
#include "services/library/query_clips_reply.h"

#include "services/engine_link/engine_frame.h"
#include "services/library/query_reply_rows.h"
#include "utils/engine_excerpt.h"
#include "utils/json_object_reader.h"

#include <simdjson.h>
#include <QCoroTask>

namespace {

// A value that is no integer counts as 0, as the facet sheets show it.
qint64 facetCountOf(simdjson::dom::element value)
{
    // 7 gives 7, while 7.0, "7" and an integer too large for 64 signed bits give 0.
    int64_t count = 0;
    return value.is_int64() && value.get(count) == simdjson::SUCCESS ? qint64(count) : 0;
}

// Reads one field's facet; each of its three parts may be missing without affecting the others.
QueryFacet queryFacetOf(simdjson::dom::object object)
{
    const JsonObjectReader reader(object);
    QueryFacet facet;
    if (const std::optional<simdjson::dom::object> counts = reader.optionalObject("counts")) {
        for (const auto field : *counts)
            facet.counts.append({jsonQString(field.key), facetCountOf(field.value)});
    }
    if (const std::optional<simdjson::dom::array> buckets = reader.optionalArray("buckets")) {
        for (const simdjson::dom::element bucket : *buckets) {
            simdjson::dom::object entry;
            simdjson::dom::element count;
            const bool counted = bucket.get_object().get(entry) == simdjson::SUCCESS
                                 && entry.at_key("count").get(count) == simdjson::SUCCESS;
            // A bucket that cannot be read still takes its place as 0, because leaving it out
            // would shift the later ones: counts of 4, unreadable, 2 become 4, 0, 2.
            facet.buckets.append(counted ? facetCountOf(count) : 0);
        }
    }
    facet.unknown = reader.optionalInt("unknown");
    return facet;
}

// Null means the reply carried no "facets" object; an empty object gives an empty map instead. A
// field whose value is not an object is skipped, and of two fields with the same name the later
// one stays.
std::shared_ptr<const QueryFacets> queryFacetsOf(const JsonObjectReader& reply)
{
    const std::optional<simdjson::dom::object> facets = reply.optionalObject("facets");
    if (!facets)
        return nullptr;
    QHash<QString, QueryFacet> byField;
    for (const auto field : *facets) {
        simdjson::dom::object object;
        if (field.value.get_object().get(object) == simdjson::SUCCESS)
            byField.insert(jsonQString(field.key), queryFacetOf(object));
    }
    return std::make_shared<const QueryFacets>(std::move(byField));
}

// No value means the reply had no "diagnostics" object. Once there is one, a missing or mistyped
// part only leaves its own member unset, and a cold tier that is not text is skipped.
std::optional<QueryDiagnostics> queryDiagnosticsOf(const JsonObjectReader& reply)
{
    const std::optional<simdjson::dom::object> object = reply.optionalObject("diagnostics");
    if (!object)
        return std::nullopt;
    const JsonObjectReader reader(*object);
    QueryDiagnostics diagnostics;
    if (const std::optional<simdjson::dom::object> scope = reader.optionalObject("scope"))
        diagnostics.excludedByExcludeList = JsonObjectReader(*scope).optionalInt("excluded_by_exclude_list");
    if (const std::optional<simdjson::dom::array> tiers = reader.optionalArray("cold_tiers")) {
        for (const simdjson::dom::element item : *tiers) {
            std::string_view text;
            if (item.get(text) == simdjson::SUCCESS)
                diagnostics.coldTiers.append(jsonQString(text));
        }
    }
    return diagnostics;
}

// Builds the failure for any status other than "ok" and "warming", a missing one included. For
// example, a status of "busy" with neither code nor message gets the code "unexpected_status" and
// a sentence saying what the host replied.
EngineFailure queryRefusalOf(const EngineFrame& reply, const std::optional<QString>& status)
{
    const bool ignored = status == QLatin1String("ignored");
    const QString code = ignored ? QStringLiteral("ignored")
                                 : reply.memberExcerpt("code").value_or(QStringLiteral("unexpected_status"));
    const QString message = EngineExcerpt::of(reply.text("message").value_or(QString())).trimmed();
    QString sentence = message;
    // Tested after trimming, so a message of blanks alone also gets the fallback sentence.
    if (sentence.isEmpty()) {
        sentence = ignored ? QStringLiteral("the host ignored the library query for this role (")
                                 + reply.memberExcerpt("role").value_or(QStringLiteral("unknown")) + u')'
                           : QStringLiteral("the host replied \"")
                                 + reply.memberExcerpt("status").value_or(QStringLiteral("nothing")) + u'"';
    }
    // Only the host's own words are stored as the message; when it sent none, the fallback goes
    // into the sentence alone.
    ReplyFailure refusal(code, reply.memberExcerpt("status"), message.isEmpty() ? std::nullopt : std::optional(message));
    return EngineFailure::refused(std::move(refusal), sentence).withSentence(sentence);
}

// Everything of the answer but its rows; a refusal or a reply without rows fails.
EngineResult<QueryClipsAnswer> answerWithoutRows(const EngineFrame& reply)
{
    const std::optional<QString> status = reply.text("status");
    const JsonObjectReader reader = reply.reader();
    QueryClipsAnswer answer;
    // Handled before the row list is demanded, since a warming reply succeeds without one.
    if (status == QLatin1String("warming")) {
        answer.kind = QueryClipsAnswer::Kind::warming;
        answer.totalInScope = reader.optionalInt("total_in_scope");
        answer.diagnostics = queryDiagnosticsOf(reader);
        return answer;
    }
    if (status != QLatin1String("ok"))
        return queryRefusalOf(reply, status);
    // Only the presence of the list is checked here. An empty list passes and gives an answer with
    // no rows.
    if (!reader.optionalArray("rows"))
        return EngineFailure::malformed(QStringLiteral("rows")).withSentence(QueryClipsReply::kNoRowList);
    // `kind` is not set on this path: it keeps its default, and the decoders below fetch rows only
    // if that is `Kind::rows`.
    answer.totalMatched = reader.optionalInt("total_matched");
    answer.totalInScope = reader.optionalInt("total_in_scope");
    answer.storeGeneration = reply.memberText("store_generation");
    answer.facets = queryFacetsOf(reader);
    answer.diagnostics = queryDiagnosticsOf(reader);
    return answer;
}

}  // namespace

namespace QueryClipsReply {

EngineResult<QueryClipsAnswer> decode(const EngineFrame& reply)
{
    EngineResult<QueryClipsAnswer> answer = answerWithoutRows(reply);
    if (answer.ok() && answer->kind == QueryClipsAnswer::Kind::rows) {
        // With 50 elements of which 2 do not decode, the answer gets 48 rows and `dropped` is 2.
        QueryReplyRows rows = QueryReplyRows::decode(reply);
        answer->rows = std::move(rows.rows);
        answer->dropped = rows.dropped;
    }
    return answer;
}

QCoro::Task<EngineResult<QueryClipsAnswer>> decodeAsync(EngineFrame reply)
{
    EngineResult<QueryClipsAnswer> answer = answerWithoutRows(reply);
    if (!answer.ok() || answer->kind != QueryClipsAnswer::Kind::rows)
        co_return answer;
    // The frame is given away here, so everything else must already have been read from it.
    QueryReplyRows rows = co_await QueryReplyRows::decodeAsync(std::move(reply));
    answer->rows = std::move(rows.rows);
    answer->dropped = rows.dropped;
    co_return answer;
}

}  // namespace QueryClipsReply
