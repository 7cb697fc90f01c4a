/*
 * Plays the offer to send crash reports from earlier sessions against the simulated engine. The
 * reply to list_crash_reports fills a banner, pressing its send button leads to
 * upload_diagnostics, and a successful upload is followed by discard_crash_reports for that path.
 * The tests install their replies before connecting, since the list is requested without any
 * press. They then wait on the banner text and count the frames the engine received.
 */
#include "widgets/support/crash_report_offer.h"

#include "support/support_fixture.h"
#include "support/task_runner.h"

#include <QPushButton>

namespace {

using TestSupport::waitUntil;

// Builds the list reply with one entry per path. It starts from an explicit array, so no paths
// give an empty list and not a null.
EngineSim::Frame reports(std::initializer_list<const char*> paths)
{
    EngineSim::Frame list = EngineSim::Frame::array();
    for (const char* path : paths)
        list.push_back({{"path", path}, {"worker", "mix_manager"}, {"returncode", -11}});
    return {{"status", "success"}, {"reports", list}};
}

class CrashReportOfferTest : public SupportFixture {
protected:
    // Gives an empty string both when no banner is up and when a different one is, so waiting for
    // non-empty text waits for the banner with this key.
    [[nodiscard]] QString bannerText(const QString& key) const
    {
        QWidget* banner = overlay->currentBanner();
        return banner && banner->objectName() == key ? banner->accessibleName() : QString();
    }
    // A missing button fails the test but returns from this helper alone; the calling test runs
    // on.
    void pressBanner(const QString& key) const
    {
        auto* button = overlay->currentBanner() ? overlay->currentBanner()->findChild<QPushButton*>(key) : nullptr;
        ASSERT_NE(button, nullptr) << key.toStdString();
        button->click();
    }
};

TEST_F(CrashReportOfferTest, AsksOncePerRunAndNeverAsAGuest)
{
    sim.reply(QStringLiteral("list_crash_reports"), reports({}));
    mixStore.setConnectionClass(ConnectionClass::guest);
    CrashReportOffer offer(*services, *overlay);
    connectToSim();
    // Leaves time for a wrongly sent request to arrive, so that the empty check below means
    // something.
    settle();
    EXPECT_TRUE(sim.receivedActions(QStringLiteral("list_crash_reports")).empty());

    mixStore.setConnectionClass(ConnectionClass::host);
    ASSERT_TRUE(waitForAction(QStringLiteral("list_crash_reports")));
    // Neither a repeated connected status nor a second offer on the same services may ask again,
    // so the memory of having asked cannot sit in one offer object.
    mixStore.setWsStatus(MixStore::kStatusConnected);
    CrashReportOffer another(*services, *overlay);
    settle();
    EXPECT_EQ(sim.receivedActions(QStringLiteral("list_crash_reports")).size(), 1u);
    EXPECT_EQ(overlay->currentBanner(), nullptr);
}

// Starts with a, b and c. Sending a leaves 2, the failed send of b leaves c as the "1 more" in the
// text, and Later then empties the pending list.
TEST_F(CrashReportOfferTest, SendsOneReportAtATimeAndOffersTheRest)
{
    sim.reply(QStringLiteral("list_crash_reports"), reports({"/var/crash/a.json", "/var/crash/b.json", "/var/crash/c.json"}));
    sim.reply(QStringLiteral("upload_diagnostics"), {{"status", "ok"}, {"ref", "CR-1"}});
    sim.reply(QStringLiteral("discard_crash_reports"), {{"status", "success"}});
    CrashReportOffer offer(*services, *overlay);
    connectToSim();
    ASSERT_TRUE(waitUntil([&] { return !bannerText(CrashReportOffer::kOfferKey).isEmpty(); }));
    EXPECT_EQ(bannerText(CrashReportOffer::kOfferKey), QStringLiteral("3 crash reports from earlier sessions are ready to send."));

    pressBanner(QStringLiteral("crash_report_offer_send"));
    // The banner keeps its key from one report to the next, so the leading count is what tells the
    // new banner from the old one: "3 crash reports" becomes a text starting with 2.
    ASSERT_TRUE(waitUntil([&] { return bannerText(CrashReportOffer::kOfferKey).startsWith(u'2'); }, 10000));
    EXPECT_EQ(sim.receivedActions(QStringLiteral("upload_diagnostics")).back()["zip_path"], "/var/crash/a.json");
    EXPECT_EQ(sim.receivedActions(QStringLiteral("discard_crash_reports")).back()["paths"], EngineSim::Frame::array({"/var/crash/a.json"}));
    EXPECT_NE(snackBar(QStringLiteral("diagnostics_ref_snackbar")), nullptr);

    // Replaces the earlier success reply, so the next press, which sends b, fails.
    sim.reply(QStringLiteral("upload_diagnostics"), {{"status", "error"}, {"code", "upload_failed"}});
    pressBanner(QStringLiteral("crash_report_offer_send"));
    ASSERT_TRUE(waitUntil([&] { return !bannerText(CrashReportOffer::kFailedKey).isEmpty(); }, 10000));
    EXPECT_EQ(bannerText(CrashReportOffer::kFailedKey),
              QStringLiteral("Couldn't send a crash report. 1 more is waiting. "
                             "Couldn't send diagnostics. Save them instead and attach the file to your report."));
    pressBanner(QStringLiteral("crash_report_offer_later"));
    EXPECT_EQ(overlay->currentBanner(), nullptr);
    EXPECT_TRUE(offer.pending().isEmpty());
    // The one discard is the one for a, which was sent.
    EXPECT_EQ(sim.receivedActions(QStringLiteral("discard_crash_reports")).size(), 1u);  // "Later" keeps them for the next run
}

TEST_F(CrashReportOfferTest, OfferWaitsForAnotherUploadAndExplainsATerminalFailure)
{
    sim.reply(QStringLiteral("list_crash_reports"), reports({"/var/crash/a.json"}));
    sim.reply(QStringLiteral("upload_diagnostics"), {{"status", "error"}, {"code", "no_core_server"}});
    sim.reply(QStringLiteral("discard_crash_reports"), {{"status", "success"}});
    CrashReportOffer offer(*services, *overlay);
    connectToSim();
    ASSERT_TRUE(waitUntil([&] { return !bannerText(CrashReportOffer::kOfferKey).isEmpty(); }));

    // Holds the upload slot shared through the services, so the press below cannot start an upload
    // and the offer comes back with an explanation in front.
    ASSERT_TRUE(services->diagnosticsUpload().tryBegin());  // a notice's send is running
    pressBanner(QStringLiteral("crash_report_offer_send"));
    ASSERT_TRUE(waitUntil([&] { return bannerText(CrashReportOffer::kOfferKey).startsWith(QStringLiteral("Another")); }));
    EXPECT_EQ(bannerText(CrashReportOffer::kOfferKey),
              QStringLiteral("Another upload is running. A crash report from your last session is ready to send."));
    // Frees the slot; the same button now gets through to the engine and receives the error reply.
    services->diagnosticsUpload().end();

    pressBanner(QStringLiteral("crash_report_offer_send"));
    ASSERT_TRUE(waitUntil([&] { return !bannerText(CrashReportOffer::kFailedKey).isEmpty(); }, 10000));
    EXPECT_EQ(bannerText(CrashReportOffer::kFailedKey),
              QStringLiteral("Couldn't send the crash report. This copy of Quorbel can't send reports."));
    // With this error code the failure banner has no retry button, and dismissing it discards the
    // report, unlike Later in the test above.
    EXPECT_EQ(overlay->currentBanner()->findChild<QPushButton*>(QStringLiteral("crash_report_offer_retry")), nullptr);
    pressBanner(QStringLiteral("crash_report_offer_failed_dismiss"));
    ASSERT_TRUE(waitForAction(QStringLiteral("discard_crash_reports")));
    settle();
    EXPECT_EQ(overlay->currentBanner(), nullptr);
}

}  // namespace
