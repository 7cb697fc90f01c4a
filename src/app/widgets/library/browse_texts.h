#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class LibraryFilterStore;
class QueryLibraryStore;

// The sentences a browse surface shows about its list.
namespace BrowseTexts {

// The label of a filter axis in sentences and buttons ("BPM", "Show hidden").
[[nodiscard]] QString axisLabel(const QString& axis);
// Whether anything narrows the list: a token, the search, or (for the
// catalogue) a playlist scope.
[[nodiscard]] bool filtered(const LibraryFilterStore& filters, bool listsCatalog);
// "{count} songs match · showing {loaded}." and its other forms.
[[nodiscard]] QString summary(qint64 totalMatched, qint64 loaded, qint64 unknown, bool filtered);
// The most songs left out by an active axis because the engine lacks its value.
[[nodiscard]] qint64 unknownExcluded(const QueryLibraryStore& store, const LibraryFilterStore& filters);
// "Still reading your music. …" from the store's cold tiers and total.
[[nodiscard]] QString warming(const QStringList& coldTiers, qint64 totalInScope);
// "Nothing matches BPM and the search. 12 songs are in view before filtering."
[[nodiscard]] QString filteredEmpty(const LibraryFilterStore& filters, bool listsCatalog, qint64 totalInScope);
// The headline of the load-error body for an error code.
[[nodiscard]] QString loadError(const std::optional<QString>& errorCode);

}  // namespace BrowseTexts
