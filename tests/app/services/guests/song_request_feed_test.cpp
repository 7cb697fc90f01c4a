/*
 * Pushes song request events through the simulated engine and checks which signals the feed emits
 * and how it treats frames it cannot use.
 */
#include "services/guests/song_request_feed.h"

#include "support/push_feeds_fixture.h"

namespace {

using Frame = EngineSim::Frame;

class SongRequestFeedTest : public PushFeedsFixture {};

TEST_F(SongRequestFeedTest, RequestEventsReachTheirListeners)
{
    // The spies must exist before the pushes, as they record only what is emitted after they
    // attach.
    QSignalSpy fulfilled(&songRequests, &SongRequestFeed::requestFulfilled);
    QSignalSpy stateChanged(&songRequests, &SongRequestFeed::requestStateChanged);

    push({{"event", "request_event"}, {"event_type", "fulfilled"}, {"collection", "main"}, {"clip_id", "c9"}, {"fulfilled_at", 12}});
    push({{"event", "request_event"}, {"event_type", "playing"}});
    push({{"event", "request_state_changed"}});
    push({{"event", "request_event"}, {"event_type", "fulfilled"}, {"collection", "main"}});

    // An ASSERT, because first() below needs an entry. The last push has no clip_id and must not
    // add a second one.
    ASSERT_EQ(fulfilled.count(), 1);
    EXPECT_EQ(fulfilled.first().at(1).toString(), QStringLiteral("c9"));
    EXPECT_EQ(fulfilled.first().at(2).value<std::optional<double>>(), std::optional<double>(12.0));
    EXPECT_EQ(stateChanged.count(), 2);
    EXPECT_TRUE(log.contains(QStringLiteral(
        "dropping unparseable request_event push (event_type=fulfilled, collection=main, clip_id=null)")));
    // An event with a missing field is logged by the feed but not counted as a dropped message,
    // unlike the wrongly typed one in the next test.
    EXPECT_EQ(service.droppedMessageCount(), 0);
}

TEST_F(SongRequestFeedTest, AFulfilledAtThatIsNotANumberIsDroppedLeavingTheStores)
{
    expectDroppedLeavingTheStores({{"event", "request_event"},
                                   {"event_type", "fulfilled"},
                                   {"collection", "main"},
                                   {"clip_id", "c1"},
                                   {"fulfilled_at", "soon"}},
                                  "dropping malformed/unhandled inbound frame (droppedMessageCount=1)");
}

}  // namespace
