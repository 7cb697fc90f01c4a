/*
 * Compiles filter tokens and search text into a predicate tree and adds the sort keys, facets,
 * scope and the field bands they need. compile() groups the sorted tokens by axis, and each axis
 * becomes one predicate or several alternatives; the axes, the search text and the hidden rule
 * must then hold together. The node builders answer null for a value they do not recognise, and
 * null is dropped on the way up, so it adds no condition. Sorting the tokens first makes the order
 * in which filters were switched on irrelevant.
 */
#include "state/library/library_query_compiler.h"

#include "models/library_query/all_of_predicate.h"
#include "models/library_query/any_of_predicate.h"
#include "models/library_query/field_sort.h"
#include "models/library_query/is_predicate.h"
#include "models/library_query/known_predicate.h"
#include "models/library_query/one_of_predicate.h"
#include "models/library_query/range_predicate.h"
#include "models/library_query/text_predicate.h"
#include "state/library/compiled_library_query.h"
#include "state/library/filter_token.h"
#include "state/library/library_filter_store.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

namespace {

using Nodes = std::vector<QueryPredicatePtr>;

const QString kHiddenAxis = QStringLiteral("hidden");
const QString kInertAxis = QStringLiteral("explicit");

// The axes that compile to predicates, in predicate order.
const std::array<QString, 10> kAxes = {
    QStringLiteral("genre"), QStringLiteral("key"),  QStringLiteral("energy"),   QStringLiteral("mood"),
    QStringLiteral("danceability"), QStringLiteral("bpm"), QStringLiteral("duration"), QStringLiteral("vocals"),
    QStringLiteral("lyrics"), QStringLiteral("gettingReady"),
};

// The empty string stands for the bare axis, which therefore sorts first.
const QStringList kBandOrder = {QString(), QStringLiteral("low"), QStringLiteral("medium"), QStringLiteral("high")};
const QStringList kMoodOrder = {QString(), QStringLiteral("happy"), QStringLiteral("sad"), QStringLiteral("chill"),
                                QStringLiteral("aggressive"), QStringLiteral("relaxed")};

// A query that refers to one of these fields also has to ask for the scalars band.
const QStringList kScalarFields = {QStringLiteral("danceability"), QStringLiteral("valence"),
                                   QStringLiteral("arousal"), QStringLiteral("mood_happy"),
                                   QStringLiteral("mood_sad"), QStringLiteral("mood_relaxed"),
                                   QStringLiteral("mood_aggressive"), QStringLiteral("key")};

constexpr double kMoodMinimum = 0.65;
// The medium band runs from the low limit to the high one, sharing each with its neighbour.
constexpr double kBandLow = 0.35;
constexpr double kBandHigh = 0.65;

// Nodes are const once built, so several owners can hold one without copying it.
template <typename Node, typename... Args>
QueryPredicatePtr node(Args&&... args)
{
    return std::make_shared<const Node>(std::forward<Args>(args)...);
}

// Values in the axis's reference order first, the others after them by text.
QStringList orderValues(const QString& axis, QStringList values)
{
    const QStringList* reference = nullptr;
    if (axis == QLatin1String("energy") || axis == QLatin1String("danceability"))
        reference = &kBandOrder;
    else if (axis == QLatin1String("mood"))
        reference = &kMoodOrder;
    // Unlisted values get the largest rank and fall to the text comparison. For energy, high,
    // loud, low becomes low, high, loud; genre and key have no reference list, so their values
    // sort by text alone.
    const auto rank = [reference](const QString& value) {
        const qsizetype at = reference ? reference->indexOf(value) : -1;
        return at < 0 ? std::numeric_limits<qsizetype>::max() : at;
    };
    std::stable_sort(values.begin(), values.end(), [&rank](const QString& a, const QString& b) {
        const qsizetype rankA = rank(a);
        const qsizetype rankB = rank(b);
        return rankA != rankB ? rankA < rankB : a < b;
    });
    return values;
}

// The band of an energy or danceability value; the bare axis reads as high.
QueryPredicatePtr bandNode(const QString& field, const QString& value)
{
    if (value.isEmpty() || value == QLatin1String("high"))
        return node<RangePredicate>(field, kBandHigh, std::nullopt);
    if (value == QLatin1String("medium"))
        return node<RangePredicate>(field, kBandLow, kBandHigh);
    if (value == QLatin1String("low"))
        return node<RangePredicate>(field, std::nullopt, kBandLow);
    return nullptr;
}

// Chill and relaxed read the same field. The bare axis accepts either a happy or a relaxed song,
// each with a minimum of 0.65.
QueryPredicatePtr moodNode(const QString& value)
{
    static const std::map<QString, QString> fields = {
        {QStringLiteral("happy"), QStringLiteral("mood_happy")},
        {QStringLiteral("sad"), QStringLiteral("mood_sad")},
        {QStringLiteral("chill"), QStringLiteral("mood_relaxed")},
        {QStringLiteral("aggressive"), QStringLiteral("mood_aggressive")},
        {QStringLiteral("relaxed"), QStringLiteral("mood_relaxed")},
    };
    if (value.isEmpty())
        return node<AnyOfPredicate>(Nodes{node<RangePredicate>(QStringLiteral("mood_happy"), kMoodMinimum, std::nullopt),
                                          node<RangePredicate>(QStringLiteral("mood_relaxed"), kMoodMinimum, std::nullopt)});
    const auto field = fields.find(value);
    if (field == fields.end())
        return nullptr;
    return node<RangePredicate>(field->second, kMoodMinimum, std::nullopt);
}

std::optional<double> decimal(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// "90-120", "-90" (at most 90) or "140-" (at least 140); anything else is refused.
QueryPredicatePtr rangeNode(const QString& field, const QString& text)
{
    // The first dash separates the bounds, so a lower bound cannot be negative: "-90-120" has an
    // empty left side and "90-120" on the right, which is no number, and is refused.
    const qsizetype dash = text.indexOf(u'-');
    if (dash < 0)
        return nullptr;
    const QString left = text.left(dash).trimmed();
    const QString right = text.mid(dash + 1).trimmed();
    if (left.isEmpty() && right.isEmpty())
        return nullptr;
    std::optional<double> min;
    std::optional<double> max;
    // Each side is parsed only when present, and a bad number refuses the whole range instead of
    // leaving that side open.
    if (!left.isEmpty() && !(min = decimal(left)))
        return nullptr;
    if (!right.isEmpty() && !(max = decimal(right)))
        return nullptr;
    // Equal bounds pass, as in "120-120", while "120-90" is refused.
    if (min && max && *min > *max)
        return nullptr;
    return node<RangePredicate>(field, min, max);
}

// One axis's values, as alternatives: its nodes in value order, then one
// one-of of the pooled genre or key values.
QueryPredicatePtr compileAxis(const QString& axis, const QStringList& values)
{
    Nodes nodes;
    QStringList pool;
    const auto add = [&nodes](QueryPredicatePtr predicate) {
        if (predicate)
            nodes.push_back(std::move(predicate));
    };
    for (const QString& value : values) {
        // Genre and key values are pooled into one one-of instead of a node each. For genre, the
        // bare token with rock and jazz gives a known genre_top1, or one of jazz and rock.
        if (axis == QLatin1String("genre") || axis == QLatin1String("key")) {
            if (value.isEmpty())
                add(node<KnownPredicate>(axis == QLatin1String("genre") ? QStringLiteral("genre_top1") : axis));
            else
                pool.append(value);
        } else if (axis == QLatin1String("energy")) {
            add(bandNode(QStringLiteral("arousal"), value));
        } else if (axis == QLatin1String("danceability")) {
            add(bandNode(QStringLiteral("danceability"), value));
        } else if (axis == QLatin1String("mood")) {
            add(moodNode(value));
        } else if (axis == QLatin1String("bpm")) {
            add(rangeNode(QStringLiteral("bpm"), value));
        } else if (axis == QLatin1String("duration")) {
            add(rangeNode(QStringLiteral("duration_seconds"), value));
        } else if (axis == QLatin1String("vocals")) {
            // "has" asks for a false is_non_lyrical and "instrumental" for a true one, both with
            // the include policy for unknown values. The bare axis adds nothing.
            if (value == QLatin1String("has") || value == QLatin1String("instrumental"))
                add(node<IsPredicate>(QStringLiteral("is_non_lyrical"), value == QLatin1String("instrumental"),
                                      UnknownPolicy::include));
        } else if (axis == QLatin1String("lyrics")) {
            if (value == QLatin1String("issues"))
                add(node<OneOfPredicate>(QStringLiteral("lyrics_status"),
                                         std::vector<OneOfPredicate::Value>{QStringLiteral("failed")}));
        } else if (axis == QLatin1String("gettingReady")) {
            // The value is not looked at, so the bare token and one with a value give the same
            // condition.
            add(node<IsPredicate>(QStringLiteral("is_mix_ready"), false, UnknownPolicy::exclude));
        }
    }
    if (!pool.isEmpty()) {
        std::sort(pool.begin(), pool.end());
        std::vector<OneOfPredicate::Value> pooled(pool.cbegin(), pool.cend());
        nodes.push_back(node<OneOfPredicate>(axis == QLatin1String("genre") ? QStringLiteral("genre_top1") : axis,
                                             std::move(pooled)));
    }
    // Null tells compile() to leave the axis out, so an axis with only unrecognised values does
    // not narrow the list.
    if (nodes.empty())
        return nullptr;
    if (nodes.size() == 1)
        return nodes.front();
    return node<AnyOfPredicate>(std::move(nodes));
}

// Hidden songs stay out unless a hidden token says otherwise: "only" lists
// only them, "show" or the bare axis lists both. Other values are ignored.
QueryPredicatePtr hiddenNode(const QStringList& values, bool hideHiddenByDefault)
{
    static const QStringList recognised = {QString(), QStringLiteral("show"), QStringLiteral("only")};
    bool anyRecognised = false;
    for (const QString& value : values) {
        // "only" wins over "show" wherever it stands, since it returns at once.
        if (value == QLatin1String("only"))
            return node<IsPredicate>(kHiddenAxis, true, UnknownPolicy::exclude);
        anyRecognised = anyRecognised || recognised.contains(value);
    }
    // A value such as "maybe" does not count as recognised, so by itself it leaves the default
    // rule in force.
    if (anyRecognised || !hideHiddenByDefault)
        return nullptr;
    return node<IsPredicate>(kHiddenAxis, false, UnknownPolicy::exclude);
}

// Four bands are in every query; the other two are added when a filter, field sort or facet refers
// to one of their fields.
QStringList projectionBands(const QSet<QString>& referenced)
{
    QStringList bands = {QStringLiteral("identity"), QStringLiteral("readiness"), QStringLiteral("curation"),
                         QStringLiteral("metrics")};
    if (std::any_of(kScalarFields.cbegin(), kScalarFields.cend(),
                    [&referenced](const QString& field) { return referenced.contains(field); }))
        bands.append(QStringLiteral("scalars"));
    if (referenced.contains(QStringLiteral("genre_top1")))
        bands.append(QStringLiteral("genre"));
    return bands;
}

}  // namespace

CompiledLibraryQuery LibraryQueryCompiler::compile(const LibraryFilterStore& filters,
                                                   const std::vector<FacetRequest>& facets, const QueryScope& scope,
                                                   QuerySort sort,
                                                   const std::optional<std::vector<QuerySortKeyPtr>>& sortKeys) const
{
    QStringList tokens = filters.active();
    std::sort(tokens.begin(), tokens.end());

    std::map<QString, QStringList> valuesByAxis;
    for (const QString& token : std::as_const(tokens)) {
        const FilterToken split = FilterToken::split(token);
        if (split.axis == kInertAxis)
            continue;
        // Axes outside the table are dropped here, before they can reach a builder.
        if (split.axis == kHiddenAxis || std::find(kAxes.cbegin(), kAxes.cend(), split.axis) != kAxes.cend())
            valuesByAxis[split.axis].append(split.value);
    }

    Nodes predicates;
    // Indexing creates an empty list when no hidden token is active, which lets hiddenNode() apply
    // the default; the loop below does not visit this axis.
    if (QueryPredicatePtr hidden = hiddenNode(valuesByAxis[kHiddenAxis], _hideHiddenByDefault))
        predicates.push_back(std::move(hidden));
    const QString search = filters.searchText().trimmed();
    if (!search.isEmpty())
        predicates.push_back(node<TextPredicate>(search));
    // Walking the table and not the map keeps the predicates in table order: with hidden songs
    // kept out, "mood:chill" and "bpm:90-120" give hidden, mood, bpm, though the map would put bpm
    // first.
    for (const QString& axis : kAxes) {
        const auto values = valuesByAxis.find(axis);
        if (values == valuesByAxis.end())
            continue;
        if (QueryPredicatePtr compiled = compileAxis(axis, orderValues(axis, values->second)))
            predicates.push_back(std::move(compiled));
    }

    // Stays null when nothing narrows the list; a single predicate is used without an all-of
    // around it.
    QueryPredicatePtr filter;
    if (predicates.size() == 1)
        filter = predicates.front();
    else if (predicates.size() > 1)
        filter = node<AllOfPredicate>(std::move(predicates));

    // A given list replaces the preset even when it is empty.
    std::vector<QuerySortKeyPtr> keys = sortKeys ? *sortKeys : sort.sortKeys();

    // Collected before the filter and keys are moved into the query below, as the bands depend on
    // them.
    QSet<QString> referenced;
    if (filter)
        referenced = filter->fields();
    for (const QuerySortKeyPtr& key : keys) {
        if (const auto* fieldSort = dynamic_cast<const FieldSort*>(key.get()))
            referenced.insert(fieldSort->field());
    }
    for (const FacetRequest& facet : facets)
        referenced.insert(facet.field());

    // The store's playlist replaces a catalog scope only, keeping its excluded ids; a scope of
    // another kind stays as the caller gave it. A name of blanks counts as none.
    const QString playlist = filters.scopePlaylist().value_or(QString()).trimmed();
    const QueryScope effectiveScope = !playlist.isEmpty() && scope.kind() == QueryScope::kCatalog
                                          ? QueryScope::playlist(playlist, scope.excludeClipIds())
                                          : scope;

    return CompiledLibraryQuery{ClipQuery(ClipQuery::Parts{
        .fields = projectionBands(referenced),
        .scope = effectiveScope,
        .facets = facets,
        .filters = std::move(filter),
        .page = std::nullopt,
        .sort = std::move(keys),
    })};
}
