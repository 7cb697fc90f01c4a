/*
 * Checks which requests the hydration sends, given the slots that the boot state reports as
 * filled. The real requests are replaced by coroutines that note their name, so `requested` holds
 * the calls in order. One test connects first and compares whole lists; the other starts without a
 * socket, where the run is deferred, and repeats it once connected.
 */
#include "main/host_surface_hydration.h"
#include "support/engine_link_fixture.h"

#include <QStringList>
#include <QCoroTask>

namespace {

class HostSurfaceHydrationTest : public EngineLinkFixture {
protected:
    // Each request records its name; the boot state answers `applied`.
    HostSurfaceHydration hydrationWith(QSet<QString> applied)
    {
        // The inner lambda returns the task of record(), which takes its name by value. The
        // coroutine therefore holds its own copy and does not point back into the lambda.
        const auto request = [this](const char* name) {
            return [this, name]() -> QCoro::Task<> { return record(QString::fromUtf8(name)); };
        };
        // The names are matched to the fields by position, so their order must follow the order of
        // the fields in Requests.
        HostSurfaceHydration::Requests requests{
            request("queued_drops"),    request("readiness"), request("posture"),    request("catalog_processing"),
            request("library_features"), request("playlists"), request("mix_status"), request("mix_overview"),
        };
        return HostSurfaceHydration(
            service, [applied]() -> QCoro::Task<QSet<QString>> { return answer(applied); }, std::move(requests));
    }

    QCoro::Task<> record(QString name)
    {
        requested.append(name);
        co_return;
    }
    static QCoro::Task<QSet<QString>> answer(QSet<QString> applied) { co_return applied; }

    QStringList requested;
};

TEST_F(HostSurfaceHydrationTest, AsksOnlyForTheSlotsTheBootStateDidNotFill)
{
    connectToSim();
    struct Case {
        const char* name;
        QSet<QString> applied;
        QStringList expected;
    };
    // These four are asked for whatever was filled. Filling only "readiness" takes one name from
    // the eight and leaves seven.
    const QStringList always{"posture", "catalog_processing", "library_features", "mix_overview"};
    const Case cases[] = {
        {"all_slots_filled",
         {"readiness", "mix_status", "queued_drops", "playlists"},
         always},
        {"nothing_filled",
         {},
         {"queued_drops", "readiness", "posture", "catalog_processing", "library_features", "playlists", "mix_status",
          "mix_overview"}},
        {"readiness_only", {"readiness"},
         {"queued_drops", "posture", "catalog_processing", "library_features", "playlists", "mix_status",
          "mix_overview"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list belongs to the fixture and would otherwise carry over names from the case
        // before.
        requested.clear();
        HostSurfaceHydration hydration = hydrationWith(c.applied);
        TestSupport::run(hydration.hydrate());
        EXPECT_EQ(requested, c.expected);
        EXPECT_FALSE(hydration.deferred());
    }
}

TEST_F(HostSurfaceHydrationTest, WithoutASocketItIsDeferredAndRunsAgainAtTheNextConnect)
{
    HostSurfaceHydration hydration = hydrationWith({});
    TestSupport::run(hydration.hydrate());
    EXPECT_TRUE(requested.isEmpty());
    EXPECT_TRUE(hydration.deferred());
    EXPECT_TRUE(log.contains(QStringLiteral("cold-open hydration skipped — no live socket; deferred to the next connect")));

    connectToSim();
    // The same object must run again, since it holds the deferred mark. With no slot filled, all
    // eight requests go out.
    TestSupport::run(hydration.hydrate());
    EXPECT_FALSE(hydration.deferred());
    EXPECT_EQ(requested.size(), 8);
    EXPECT_TRUE(log.contains(QStringLiteral("re-running the cold-open hydration a drop deferred")));
}

}  // namespace
