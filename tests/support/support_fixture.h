#pragma once

#include "services/support/support_services.h"
#include "support/engine_link_fixture.h"
#include "support/fake_clipboard.h"
#include "support/temporary_directories.h"
#include "widgets/overlay/overlay_host.h"

#include <QWidget>

#include <memory>

// The support views' world: the engine link against `engine_sim`, the
// support services over temporary folders and a fake clipboard, and a page
// with an overlay host whose snack bars run on their own virtual clock.
class SupportFixture : public EngineLinkFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The snack bar on screen with this key, or null.
    [[nodiscard]] QWidget* snackBar(const QString& key) const;
    // The text of the snack bar on screen (its accessible name), or "".
    [[nodiscard]] QString snackBarText() const;
    // Presses the button with this objectName under the page.
    void press(const QString& key) const;
    // Waits in real time until the engine got a request with this action.
    [[nodiscard]] bool waitForAction(const QString& action, std::size_t count = 1);

    FakeClipboard clipboard;
    TemporaryDirectories directories;
    VirtualClock overlayClock;
    std::unique_ptr<SupportServices> services;
    std::unique_ptr<QWidget> page;
    OverlayHost* overlay = nullptr;
};
