#include "widgets/home/home_dashboard_page.h"

// The page's drawing half is not built yet, but its meta-object already needs
// a destructor. Weak, so the page's own definition takes its place.
__attribute__((weak)) HomeDashboardPage::~HomeDashboardPage() = default;
