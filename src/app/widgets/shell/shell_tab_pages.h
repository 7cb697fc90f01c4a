#pragma once

#include "widgets/theme/theme_icon.h"

#include <QList>
#include <QString>

#include <functional>

class PlayheadController;
class ProviderRegistry;
class QWidget;

// What a tab page's builder is given: the application's providers and the
// shell's hooks. `playhead` is none when the mix store is absent.
struct ShellTabContext {
    const ProviderRegistry& providers;
    PlayheadController* playhead = nullptr;
    std::function<void(const QString& label)> selectTab;
    std::function<void(const QString& lane)> laneTap;
    // The settings save the home tab hands to the settings panel.
    std::function<void(const QString& address)> settingsSave;
};

// One tab of the shell: its page id (also the label on the bar), the key of
// its bar item, its icon, the tips surface it reports, and the builder of
// its page. A page is built the first time its tab shows. A page of the
// shell's stack keeps its state while the user moves between stack tabs and
// is let go while a tab outside the stack shows, so a return starts it
// afresh; any other page is kept once built.
struct ShellTabPage {
    QString label;
    QString key;
    ThemeIcon icon;
    QString surface;
    bool hostOnly = false;
    bool inStack = false;
    std::function<QWidget*(const ShellTabContext& context, QWidget* parent)> build;
};

// The pages of the shell's tabs, registered in one place: each screen puts
// its own page in here.
namespace ShellTabPages {
// Every tab in the bar's order; a guest sees those that are not `hostOnly`.
[[nodiscard]] const QList<ShellTabPage>& all();
// The tabs of one role, in the bar's order.
[[nodiscard]] QList<ShellTabPage> forRole(bool host);
// The bar's "Requests" item was pressed: a fresh load of the requests, unless one runs.
void refreshRequestsOnOpen(const ProviderRegistry& providers);
}  // namespace ShellTabPages
