#include "services/mix/mix_page_stores.h"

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
    auto page = std::make_unique<MixPageStores>(&service);
    RegenerateStore& store = page->regenerate();
    store.startRegenerate(2);
    store.recordComputingReply(QStringLiteral("p1"));
    pushRegenerateError("p1");
    EXPECT_EQ(store.regenerateErrorMessage(), QStringLiteral("no seed"));

    page.reset();
    pushRegenerateError("p1");
    EXPECT_EQ(service.unhandledPushCount(), 1) << "the page's feed went with it";
}

}  // namespace
