/*
 * Checks the text a pool sheet shows for stage counts, and how its dialog opens, reports a failed
 * load, retries and closes. The fixture publishes three stores in a provider registry and gives
 * the pool store a request that fails while counting how often it is asked. The sheet runs as a
 * coroutine in the background while a test polls for widgets by object name. It ends after the
 * dialog is rejected, and the test has to wait for that end.
 */
#include "widgets/alternatives/eligible_pool_dialog.h"

#include "models/pool/pool_stage.h"
#include "services/engine_link/request_timeout_exception.h"
#include "state/eligible_pool_store.h"
#include "state/library/library_store.h"
#include "state/readiness_store.h"
#include "support/task_runner.h"
#include "utils/provider_registry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>
#include <QCoroTask>

namespace {

// The throw runs first, so the co_await below is not reached; it is there because a function
// without a co_ keyword is no coroutine. As a coroutine it keeps the exception in its task and
// hands it to the awaiter instead of throwing at the call.
QCoro::Task<> noAnswer()
{
    throw RequestTimeoutException();
    co_await noAnswer();
}

// The pointers are copied into the coroutine, but what they point at has to outlive it. The flag
// is written after the sheet's task ends normally, so an exception leaves it false.
QCoro::Task<> showUntilClosed(const ProviderRegistry* providers, QWidget* parent, bool* closed)
{
    QCoro::Task<> dialog = showEligiblePoolSheet(*providers, parent);
    co_await std::move(dialog);
    *closed = true;
}

TEST(EligiblePoolSheetValue, ReadsTheCountSignedByKind)
{
    const PoolStage excluded(PoolStageId::mainOnly, QStringLiteral("Main only"), QString(), 12, PoolLane::vocal,
                             std::nullopt, std::nullopt, PoolStageKind::excluded);
    const PoolStage remainder(PoolStageId::catalog, QStringLiteral("Library"), QString(), 40, PoolLane::catalog);
    const PoolStage unknown(PoolStageId::residentNow, QStringLiteral("Ready"), QString(), std::nullopt, PoolLane::main,
                            QStringLiteral("not reported"));
    // An excluded count of 12 gets the minus sign U+2212, not an ASCII hyphen. The remainder of 40
    // stays unsigned.
    EXPECT_EQ(EligiblePoolSheet::valueText(excluded), QStringLiteral("\u221212"));
    EXPECT_EQ(EligiblePoolSheet::valueText(remainder), QStringLiteral("40"));
    EXPECT_EQ(EligiblePoolSheet::valueText(unknown), QStringLiteral("Unknown"));
    EXPECT_EQ(EligiblePoolSheet::stageKeyName(unknown), QStringLiteral("residentNow"));
}

class EligiblePoolDialogTest : public ::testing::Test {
protected:
    EligiblePoolDialogTest()
    {
        providers.publish(&library);
        providers.publish(&pool);
        providers.publish(&readiness);
    }

    // The dialog may be a window of its own, so the search covers each top-level widget. A hidden
    // match counts as not found.
    template <typename T = QWidget>
    [[nodiscard]] T* find(const QString& key) const
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (T* found = top->findChild<T*>(key); found && found->isVisible())
                return found;
        }
        return nullptr;
    }
    [[nodiscard]] QString text(const QString& key) const
    {
        auto* label = find<QLabel>(key);
        return label ? label->text() : QString();
    }

    QWidget parent;
    // Declared before the pool store, whose callback increments it.
    int asked = 0;
    LibraryStore library{[] { return true; }};
    EligiblePoolStore pool{[this] {
                               ++asked;
                               return noAnswer();
                           },
                           [] { return true; }};
    ReadinessStore readiness;
    // Declared last, so it is destroyed first, while the stores published in it still exist.
    ProviderRegistry providers;
};

TEST_F(EligiblePoolDialogTest, OpensWithoutAMixStatusStoreAndOffersARetryWhenTheHostCannotAnswer)
{
    parent.resize(900, 700);
    parent.show();
    bool closed = false;
    QCoro::Task<> shown = showUntilClosed(&providers, &parent, &closed);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return find(QStringLiteral("eligible_pool_sheet")) != nullptr; }));
    EXPECT_EQ(asked, 1) << "opening asks for a fresh mix status";
    EXPECT_EQ(text(QStringLiteral("eligible_pool_headline")), EligiblePoolSheet::kUnknownHeadline);
    EXPECT_EQ(text(QStringLiteral("eligible_pool_value_residentNow")), QStringLiteral("Unknown"));
    EXPECT_FALSE(text(QStringLiteral("eligible_pool_unknown_reason_residentNow")).isEmpty());
    EXPECT_EQ(text(QStringLiteral("eligible_pool_lane_catalog")), QStringLiteral("All songs"));
    EXPECT_LE(find(QStringLiteral("eligible_pool_dialog"))->width(), EligiblePoolDialog::kMaxWidth);

    ASSERT_TRUE(TestSupport::waitUntil([&] { return find(QStringLiteral("eligible_pool_load_error")) != nullptr; }));
    QTest::mouseClick(find<QAbstractButton>(QStringLiteral("eligible_pool_retry")), Qt::LeftButton);
    // No wait is needed here: the click starts the second request before it returns.
    EXPECT_EQ(asked, 2);

    find<QDialog>(QStringLiteral("eligible_pool_dialog"))->reject();
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        // Deferred deletes are sent by hand because ordinary event processing can leave them
        // queued at this loop level. The coroutine writes to the local flag, so the test waits for
        // it before returning.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return closed;
    }));
}

TEST_F(EligiblePoolDialogTest, WithoutTheRequiredStoresItRaises)
{
    ProviderRegistry empty;
    bool raised = false;
    // Both the call and the run are inside the try, so it does not matter which of them raises.
    try {
        QCoro::Task<> task = showEligiblePoolSheet(empty, &parent);
        TestSupport::run(std::move(task));
    } catch (const std::logic_error&) {
        raised = true;
    }
    EXPECT_TRUE(raised);
}

}  // namespace
