#pragma once

#include "services/guests/guest_requests.h"
#include "services/guests/request_store_requests.h"
#include "services/guests/song_request_feed.h"
#include "song_request_responder.h"
#include "state/request_store.h"
#include "support/engine_link_fixture.h"
#include "support/mouse_events.h"
#include "widgets/clip_drag/clip_drag_session.h"
#include "widgets/requests/clip_list_drop_target.h"
#include "widgets/requests/clip_list_model.h"
#include "widgets/requests/clip_list_panel.h"
#include "widgets/requests/request_page.h"

#include <QListView>
#include <QTest>

#include <memory>

// A host connected to the test engine, whose song requests come from a
// synthetic library of 30 songs, the request store fed by the link, and a
// request page over the store.
class RequestPageFixture : public EngineLinkFixture {
protected:
    static constexpr int kLibrarySize = 30;

    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        connectHost();
        responder.serve(sim);
    }

    void TearDown() override { ClipDragSession::instance().end(); }

    // `mix` none: this device's connection class is not known.
    RequestPage* showPage(MixStore* mix, QSize size = QSize(1280, 800))
    {
        page = std::make_unique<RequestPage>(
            RequestPage::Services{&store, mix, nullptr, &service.acsWindows(), nullptr, &clock});
        page->resize(size);
        page->show();
        QCoreApplication::processEvents();
        return page.get();
    }

    void load() { TestSupport::run(store.loadAll()); }

    [[nodiscard]] std::size_t sent(const char* action) const
    {
        return sim.receivedActions(QString::fromLatin1(action)).size();
    }

    // The row of `clipId` in a panel's list, scrolled into view.
    static QPoint rowCentre(ClipListPanel* panel, const QString& clipId)
    {
        ClipListModel* model = panel->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row);
            if (index.data(ClipListModel::ClipIdRole).toString() == clipId) {
                panel->list()->scrollTo(index);
                return panel->list()->visualRect(index).center();
            }
        }
        ADD_FAILURE() << "no row for " << clipId.toStdString();
        return {};
    }

    static void tapRow(ClipListPanel* panel, const QString& clipId)
    {
        QTest::mouseClick(panel->list()->viewport(), Qt::LeftButton, {}, rowCentre(panel, clipId));
    }

    // Picks the song up in `from` with the mouse and lets it go over the middle of `onto`.
    static void dragRow(ClipListPanel* from, const QString& clipId, QWidget* onto)
    {
        QWidget* viewport = from->list()->viewport();
        const QPoint start = rowCentre(from, clipId);
        TestSupport::sendMouse(viewport, QEvent::MouseButtonPress, start);
        TestSupport::sendMouse(viewport, QEvent::MouseMove, start + QPoint(20, 0));
        const QPoint target = onto->mapToGlobal(onto->rect().center());
        TestSupport::sendMouse(viewport, QEvent::MouseMove, viewport->mapFromGlobal(target), Qt::LeftButton, QPointF(target));
        TestSupport::sendMouse(viewport, QEvent::MouseButtonRelease, viewport->mapFromGlobal(target), Qt::LeftButton,
                               QPointF(target));
    }

    SongRequestResponder responder{kLibrarySize};
    GuestRequests requests{service};
    RequestStore store{requestStoreRequests(requests), [this] { return service.isConnected(); }, clock};
    SongRequestFeed feed{service, &store};
    std::unique_ptr<RequestPage> page;
};
