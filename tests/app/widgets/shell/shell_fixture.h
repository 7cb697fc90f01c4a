#pragma once

#include "main/app_root_view.h"
#include "platform/virtual_clock.h"
#include "services/discovery/host_identity.h"
#include "services/engine_link/web_socket_service.h"
#include "services/mix/mix_store_feed.h"
#include "state/mix_store.h"
#include "support/parsed_json.h"
#include "utils/provider_registry.h"
#include "widgets/overlay/overlay_host.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStackedWidget>

#include <gtest/gtest.h>

// The stores a shell or mix page reads, an engine link that is not
// connected, and a root view whose overlay runs on a virtual clock.
class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        providers.publish(&mix);
        providers.publish(&link);
        root.resize(1280, 800);
    }

    // Places `page` in the root view's page stack and shows the window.
    template <typename Page>
    Page* mount(Page* page)
    {
        root.pageStack()->addWidget(page);
        root.pageStack()->setCurrentWidget(page);
        root.show();
        QCoreApplication::processEvents();
        return page;
    }

    void play(double downbeat, double bpm)
    {
        const TestSupport::ParsedJson playback(QStringLiteral(R"({"current_downbeat":%1,"bpm":%2,"active_lane_id":"main"})")
                                                   .arg(downbeat)
                                                   .arg(bpm)
                                                   .toStdString());
        MixStoreFeed::applyPlaybackReport(mix, playback.object(), clock.wallMs(), 0);
    }

    // The message of the snack bar on screen, or empty.
    [[nodiscard]] QString snackBarText() const
    {
        QWidget* current = root.overlayHost()->currentSnackBar();
        if (!current)
            return {};
        for (const QLabel* label : current->findChildren<QLabel*>()) {
            if (!label->text().isEmpty())
                return label->text();
        }
        return {};
    }

    VirtualClock clock;
    HostIdentity hostIdentity{clock};
    MixStore mix{clock};
    WebSocketService link{clock, hostIdentity};
    ProviderRegistry providers;
    AppRootView root{nullptr, clock};
};
