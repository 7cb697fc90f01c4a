/*
 * Builds the support services and a page with an overlay on top of the engine link, and gives
 * tests short ways to press buttons, read the current snack bar and wait for requests.
 */
#include "support/support_fixture.h"

#include "support/task_runner.h"

#include <QAbstractButton>
#include <QProcessEnvironment>

void SupportFixture::SetUp()
{
    EngineLinkFixture::SetUp();
    services = std::make_unique<SupportServices>(service, mixStore, clipboard, directories, clock);
    // No host logs: the home folder is an empty temporary one.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), directories.path(QStringLiteral("home")));
    services->setEnvironment(environment);
    page = std::make_unique<QWidget>();
    page->resize(900, 600);
    overlay = new OverlayHost(page.get(), overlayClock);
}

void SupportFixture::TearDown()
{
    // The page goes first, so widgets under it are destroyed while the services still exist.
    page.reset();
    services.reset();
}

QWidget* SupportFixture::snackBar(const QString& key) const
{
    QWidget* current = overlay->currentSnackBar();
    return current && current->objectName() == key ? current : nullptr;
}

QString SupportFixture::snackBarText() const
{
    QWidget* current = overlay->currentSnackBar();
    return current ? current->accessibleName() : QString();
}

void SupportFixture::press(const QString& key) const
{
    auto* button = page->findChild<QAbstractButton*>(key);
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_NE(button, nullptr) << key.toStdString();
    button->click();
}

bool SupportFixture::waitForAction(const QString& action, std::size_t count)
{
    // Is met by `count` or more requests, including ones received before the call.
    return TestSupport::waitUntil([&] { return sim.receivedActions(action).size() >= count; });
}
