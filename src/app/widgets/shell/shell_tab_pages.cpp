#include "widgets/shell/shell_tab_pages.h"

#include "widgets/library/library_curation_page.h"
#include "widgets/shell/unbuilt_page.h"

namespace ShellTabPages {

QWidget* makeHomePage(const ProviderRegistry&, SelectTab, QWidget* parent)
{
    return new UnbuiltPage(QStringLiteral("home-page"), QStringLiteral("Home"), parent);
}

QWidget* makeLibraryPage(const ProviderRegistry& providers, QWidget* parent)
{
    return new LibraryCurationPage(providers, parent);
}

QWidget* makeRequestsPage(const ProviderRegistry&, QWidget* parent)
{
    return new UnbuiltPage(QStringLiteral("requests-page"), QStringLiteral("Requests"), parent);
}

void refreshRequestsOnOpen(const ProviderRegistry&)
{
}

}  // namespace ShellTabPages
