/*
 * Repeats a join through the guest journey until it succeeds, fails for a reason that waiting
 * cannot mend, or runs out of time, and reports whether the connection ended up in the host class.
 */
#include "state/guests/guest_journey_pairer.h"

#include "platform/clock.h"
#include "services/guests/join_link.h"
#include "state/guest_session_store.h"
#include "utils/app_log.h"

#include <QCoroTask>

namespace {

constexpr qint64 kPairingDeadlineMs = 10'000;
constexpr qint64 kPairingRetryMs = 2'000;

QCoro::Task<bool> pairThroughJourney(SubmitJoinLink submit, Clock* clock, JoinPayload payload)
{
    // Encoded as a query component, so a blank in the secret comes back as "+".
    const QString link = buildJoinPayload(payload.hostInstallId, payload.secret);
    const qint64 deadlineMs = clock->monotonicMs() + kPairingDeadlineMs;
    GuestJourneyOutcome outcome;
    while (true) {
        QCoro::Task<GuestJourneyOutcome> joining = submit(link);
        outcome = co_await joining;
        if (outcome.phase == GuestJoinPhase::joined)
            co_return outcome.connectionClass == ConnectionClass::host;
        if (outcome.failure != GuestJoinFailure::hostNotSignedIn)
            break;
        // The pause is counted in before sleeping, so no try starts on a wait known to overrun: a
        // refusal at 8.0 s still gets a try at 10.0 s, one at 8.1 s does not.
        if (clock->monotonicMs() + kPairingRetryMs > deadlineMs)
            break;
        QCoro::Task<void> waiting = clock->sleep(kPairingRetryMs);
        co_await waiting;
    }
    AppLog::w(QStringLiteral("account"), QStringLiteral("same-gesture pairing did not complete"),
              (outcome.failure ? guestJoinFailureText(*outcome.failure) : QStringLiteral("none")) + u' '
                  + outcome.failureMessage.value_or(QString()));
    co_return false;
}

}  // namespace

GuestJourneyOutcome GuestJourneyOutcome::of(const GuestSessionStore& store)
{
    return GuestJourneyOutcome{store.phase(), store.connectionClass(), store.failure(), store.failureMessage()};
}

JoinPairer guestJourneyPairer(SubmitJoinLink submit, Clock& clock)
{
    // Each call copies `submit` into its own coroutine, so a running pairing does not depend on
    // this closure. The clock is held by pointer and must outlive both.
    return [submit = std::move(submit), clock = &clock](JoinPayload payload) {
        return pairThroughJourney(submit, clock, std::move(payload));
    };
}
