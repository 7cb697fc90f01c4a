#include "services/mix/mix_page_stores.h"

#include "services/mix/regenerate_feed.h"
#include "state/regenerate_store.h"
#include "support/engine_link_fixture.h"

#include <memory>

namespace {

class MixPageStoresTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        connectPastColdOpen();
    }

    void pushRegenerateError(const char* progressId)
    {
        push({{"event", "compseg_regenerate_progress"},
              {"progress_event_id", progressId},
              {"stage", "error"},
              {"error_message", "no seed"}});
    }
};

TEST_F(MixPageStoresTest, TheMixPagesStoreHearsOfItsRegenerationUntilThePageGoes)
{
    RegenerateStore appWide;
    RegenerateFeed feed(service, appWide);
    const auto runningAs = [](RegenerateStore& store, const QString& progressId) {
        store.resetToIdle();
        store.startRegenerate(2);
        store.recordComputingReply(progressId);
    };
    runningAs(appWide, QStringLiteral("p1"));

    auto page = std::make_unique<MixPageStores>(&service, &feed);
    RegenerateStore& store = page->regenerate();
    runningAs(store, QStringLiteral("p1"));
    pushRegenerateError("p1");
    EXPECT_EQ(store.regenerateErrorMessage(), QStringLiteral("no seed"));
    EXPECT_TRUE(appWide.regenerating()) << "only the page's store hears the progress while the page lives";

    page.reset();
    pushRegenerateError("p1");
    EXPECT_EQ(appWide.regenerateErrorMessage(), QStringLiteral("no seed")) << "the page's store went with it";
    EXPECT_EQ(service.unhandledPushCount(), 0);
}

}  // namespace
