/*
 * Builds the list of stages that explains the pool, from counts gathered elsewhere. Each stage
 * ends up with either a count or a reason why there is none, and two of the vocal stages may add a
 * note. Reasons come from the corpus for some stages and from the tier report for others, with
 * fixed texts as fallback. The finished list is looked up by position, so its order is tied to the
 * stage ids.
 */
#include "models/pool/eligible_pool_chain.h"

#include "generated/product_copy.h"

namespace {

const QString kLibraryLoading = QStringLiteral("Your library is still loading.");
const QString kNotAvailableYet = QStringLiteral("Not available yet. Update Quorbel to see this.");
// This text and the next serve residency or a tier stage that was reported but has no count.
// `kNotAvailableYet` covers the case where it was not reported.
const QString kNothingReadyUntilMix = QStringLiteral("Nothing is ready to play next until a mix starts.");
const QString kNotCountedYet = QStringLiteral("Not counted yet. No mix has started.");

// Blank text becomes none so that the fallback can take its place. Usable text is passed on
// untrimmed.
std::optional<QString> usableReason(const std::optional<QString>& reason)
{
    if (!reason || reason->trimmed().isEmpty())
        return std::nullopt;
    return reason;
}

// A stage with a count carries no reason; without one it carries the given
// reason, or `fallback` when none was given.
std::optional<QString> reasonFor(std::optional<qint64> count, const std::optional<QString>& given,
                                 const QString& fallback)
{
    // This tests whether a count exists, not its value, so a count of 0 also drops the reason.
    if (count)
        return std::nullopt;
    return usableReason(given).value_or(fallback);
}

// Holds plain pointers to string literals and owns nothing. `makeStage` converts both to QString,
// so the struct need not outlive the call.
struct StageText {
    const char* label;
    const char* explanation;
};

// Puts the arguments in the order `PoolStage` takes them. `note` may be left out, as it is for the
// stages that have no mashable parts to mention.
PoolStage makeStage(PoolStageId id, PoolLane lane, PoolStageKind kind, const StageText& text,
                std::optional<qint64> count, std::optional<QString> reason, std::optional<QString> note = {})
{
    return PoolStage(id, QString::fromUtf8(text.label), QString::fromUtf8(text.explanation), count, lane,
                     std::move(reason), std::move(note), kind);
}

}  // namespace

// The counts are passed on as given: nothing is subtracted from one stage to the next, and no
// check is made that they add up. `remainder` and `excluded` only tell how a stage's number is
// meant.
EligiblePoolChain EligiblePoolChain::fromCorpus(const Corpus& corpus)
{
    const TierExclusionStages& tiers = corpus.tiers;
    // Separates two kinds of missing count: a tier that is reported without a number is not
    // counted yet, while one that is not reported is not available. A tier with a count gets no
    // reason.
    const auto tierReason = [&tiers](TierStageKey key) -> std::optional<QString> {
        if (tiers.count(key))
            return std::nullopt;
        return tiers.reports(key) ? kNotCountedYet : kNotAvailableYet;
    };
    // The note needs both the mashable count and at least one song in the stage itself. With 5
    // songs still preparing and 2 mashable the note is given "2", and with 0 still preparing there
    // is none. Both stages that use it show the same mashable number.
    const auto mashableNote = [&tiers](TierStageKey key) -> std::optional<QString> {
        const auto mashable = tiers.count(TierStageKey::lightWithMashableParts);
        const auto own = tiers.count(key);
        if (!mashable || !own || *own < 1)
            return std::nullopt;
        return ProductCopy::eligiblePoolMashablePartsNote(QString::number(*mashable));
    };
    const QString residentFallback = corpus.residency.reported ? kNothingReadyUntilMix : kNotAvailableYet;

    using Id = PoolStageId;
    using Lane = PoolLane;
    constexpr PoolStageKind remainder = PoolStageKind::remainder;
    constexpr PoolStageKind excluded = PoolStageKind::excluded;
    // The appends must follow the order of `PoolStageId` without a gap, because `stage` uses the
    // id as an index. An id added in the middle without its stage here would make later lookups
    // return a neighbour.
    QList<PoolStage> stages;
    stages.reserve(10);
    // The corpus has no reason field for this count or the next one, so the loading text is passed
    // both as the given reason and as the fallback.
    stages.append(makeStage(Id::catalog, Lane::catalog, remainder,
                        {"Songs in your library", "Every song in your library, ready or not."},
                        corpus.catalogCount, reasonFor(corpus.catalogCount, kLibraryLoading, kLibraryLoading)));
    stages.append(makeStage(Id::mixReady, Lane::catalog, remainder,
                        {"Ready for mashups", "Vocals from these songs can be used in mashups. Songs not counted "
                                              "here can still play in mixes."},
                        corpus.mixReadyCount, reasonFor(corpus.mixReadyCount, kLibraryLoading, kLibraryLoading)));
    stages.append(makeStage(Id::inActivePlaylists, Lane::main, remainder,
                        {"In the chosen playlists", "Songs from the playlists you chose for Main. With none chosen, "
                                                    "this is your whole library."},
                        corpus.inPlaylistsCount,
                        reasonFor(corpus.inPlaylistsCount, corpus.inPlaylistsUnknownReason, kNotAvailableYet)));
    stages.append(makeStage(Id::hidden, Lane::main, excluded,
                        {"Minus hidden songs", "Hidden songs won't play in mixes. This counts hidden songs in the "
                                               "chosen playlists."},
                        corpus.hiddenCount,
                        reasonFor(corpus.hiddenCount, corpus.hiddenUnknownReason, kNotAvailableYet)));
    // The number comes from `residentNowCount`, not from `corpus.residency`, whose `reported` flag
    // only picks the fallback text. Whoever fills the corpus has to set both.
    stages.append(makeStage(Id::residentNow, Lane::main, remainder,
                        {"Ready to play next", "The songs the mix can pick from now. This changes as the mix plays."},
                        corpus.residentNowCount,
                        reasonFor(corpus.residentNowCount, corpus.residentNowUnknownReason, residentFallback)));
    stages.append(makeStage(Id::instrumentalOnly, Lane::vocal, excluded,
                        {"Minus songs without vocals", "Vocals can only come from songs that have them."},
                        corpus.withoutVocalsCount,
                        reasonFor(corpus.withoutVocalsCount, corpus.withoutVocalsUnknownReason, kNotAvailableYet)));
    // From here on count and reason both come from `tiers`, so the two always agree on whether a
    // number exists.
    stages.append(makeStage(Id::stillPreparing, Lane::vocal, excluded,
                        {"Minus songs getting ready", "These songs play in mixes but aren't ready for mashups yet. "
                                                      "They join Vocals when preparing finishes."},
                        tiers.count(TierStageKey::stillPreparing), tierReason(TierStageKey::stillPreparing),
                        mashableNote(TierStageKey::stillPreparing)));
    stages.append(makeStage(Id::mainOnly, Lane::vocal, excluded,
                        {"Minus songs kept out of mashups", "Your Mix without mashups setting keeps these out of "
                                                            "Vocals. Turn it off to include them."},
                        tiers.count(TierStageKey::mainOnly), tierReason(TierStageKey::mainOnly),
                        mashableNote(TierStageKey::mainOnly)));
    stages.append(makeStage(Id::stemFeatures, Lane::vocal, excluded,
                        {"Minus songs still finishing", "These songs need one more preparation step. They join when "
                                                        "it finishes."},
                        tiers.count(TierStageKey::stemFeatures), tierReason(TierStageKey::stemFeatures)));
    stages.append(makeStage(Id::metadataUnreadable, Lane::vocal, excluded,
                        {"Minus unreadable songs", "Quorbel can't read the saved data for these songs. Scanning the "
                                                   "same folder again usually fixes it."},
                        tiers.count(TierStageKey::metadataUnreadable), tierReason(TierStageKey::metadataUnreadable)));
    return EligiblePoolChain(std::move(stages));
}

// The reference points into this chain's own list, so it must not outlive the chain.
const PoolStage& EligiblePoolChain::stage(PoolStageId id) const
{
    return _stages.at(qsizetype(id));  // built with every stage, in the order of the ids
}

// Reads the number from the stage instead of keeping a second copy, so it cannot differ from what
// the list shows.
std::optional<qint64> EligiblePoolChain::eligibleNow() const
{
    return stage(PoolStageId::residentNow).count();
}
