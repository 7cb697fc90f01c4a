#pragma once

#include <functional>

class ProviderRegistry;
class QString;
class QWidget;

// The pages of the shell's tabs that belong to other screens: each screen
// puts its own page in here when it is built.
namespace ShellTabPages {
using SelectTab = std::function<void(const QString& label)>;

// "Home": the dashboard, given the tab switch.
[[nodiscard]] QWidget* makeHomePage(const ProviderRegistry& providers, SelectTab selectTab, QWidget* parent);
// "Library": the library's browse and curation page.
[[nodiscard]] QWidget* makeLibraryPage(const ProviderRegistry& providers, QWidget* parent);
// "Requests": the song requests page.
[[nodiscard]] QWidget* makeRequestsPage(const ProviderRegistry& providers, QWidget* parent);
// The bar's "Requests" item was pressed: a fresh load of the requests, unless one runs.
void refreshRequestsOnOpen(const ProviderRegistry& providers);
}  // namespace ShellTabPages
