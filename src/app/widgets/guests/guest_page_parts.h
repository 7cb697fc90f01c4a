#pragma once

#include "services/discovery/discovery_outcome.h"

#include <QCoroFwd>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The pieces the guest pages are built of.
namespace GuestPageParts {

// Wrapped plain text; `key` names it unless empty.
[[nodiscard]] QLabel* line(const QString& key, const QString& text, int pixelSize, QWidget* parent);
// The same in bold.
[[nodiscard]] QLabel* heading(const QString& key, const QString& text, int pixelSize, QWidget* parent);
// A filled button, or a text button in the accent colour.
[[nodiscard]] QPushButton* button(const QString& key, const QString& text, bool primary, QWidget* parent);
// Empties `column`; its widgets go once the current event is done, so one
// of them may be the sender of the tap being handled.
void clear(QVBoxLayout* column);
// One browse of the LAN through `discover`; nothing found without one.
[[nodiscard]] QCoro::Task<DiscoveryOutcome> browseWith(std::function<QCoro::Task<DiscoveryOutcome>()> discover);

}  // namespace GuestPageParts
