/*
 * Builds a HomeDashboardPage for a test and records what the page calls back. A test fills
 * preferences or interfaces, calls mount, then looks widgets up by object name and reads the
 * counters and lists. The page's callbacks and settings point into the fixture, so the page has to
 * go before the fixture's members do.
 */
#pragma once

#include "platform/virtual_clock.h"
#include "support/memory_preference_store.h"
#include "widgets/home/home_dashboard_page.h"

#include <QPushButton>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// A home page of its own window, on preferences in memory and a virtual
// clock, that counts the actions it calls.
class HomePageFixture : public ::testing::Test {
protected:
    static constexpr int kPageWidth = 720;
    static constexpr int kPageHeight = 2400;

    // Destroys the page while the members its callbacks capture are still alive. Left to the
    // destructor, saved and addedToMix would go first, as they are declared after page.
    void TearDown() override { page.reset(); }

    // The reference stays valid until the next mount or TearDown. Mounting again replaces the page
    // but doesn't reset the counters or lists.
    HomeDashboardPage& mount(HomeDashboardPageInputs inputs, QSize size = {kPageWidth, kPageHeight})
    {
        HomeDashboardPage::Actions actions;
        actions.onSettingsSave = [this](const QString& address) { saved.append(address); };
        actions.onAddMusic = [this] { ++addMusic; };
        actions.onAddToLiveMix = [this](const QString& playlist) { addedToMix.append(playlist); };
        actions.onOpenLibrary = [this] { ++openedLibrary; };
        actions.onProcessNow = [this] { ++processNow; };
        actions.onStopProcessing = [this] { ++stopProcessing; };
        SettingsServices settings;
        settings.preferences = &preferences;
        settings.clock = &clock;
        // Reads the member at call time, so a test can change interfaces after mounting.
        settings.interfaces = [this] { return interfaces; };
        page = std::make_unique<HomeDashboardPage>(std::move(inputs), std::move(actions), settings);
        page->resize(size);
        // Needed by shown(), since isVisible is false for a widget whose window isn't shown.
        page->show();
        return *page;
    }

    template <typename T = QWidget>
    [[nodiscard]] T* find(const QString& key) const
    {
        return page->findChild<T*>(key);
    }

    // A missing widget and a hidden one both give false.
    [[nodiscard]] bool shown(const QString& key) const
    {
        const QWidget* widget = find(key);
        return widget && widget->isVisible();
    }

    // A failed assertion leaves only this function, so the calling test runs on. A disabled button
    // ignores click().
    void press(const QString& key) const
    {
        auto* button = find<QPushButton>(key);
        ASSERT_NE(button, nullptr) << key.toStdString();
        button->click();
    }

    MemoryPreferenceStore preferences;
    // This computer's interfaces, as each opening of the settings finds them.
    QList<InterfaceAddress> interfaces;
    VirtualClock clock;
    std::unique_ptr<HomeDashboardPage> page;
    QStringList saved;
    QStringList addedToMix;
    int addMusic = 0;
    int openedLibrary = 0;
    int processNow = 0;
    int stopProcessing = 0;
};
