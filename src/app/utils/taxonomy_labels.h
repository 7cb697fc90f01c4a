#pragma once

#include <QString>

// The display form of a genre path such as "electronic--house".
namespace TaxonomyLabels {

// Levels are separated by runs of two or more hyphens and shown joined by
// " / "; a single hyphen belongs to the name ("hip-hop").
[[nodiscard]] QString taxonomyLabel(const QString& path);

}  // namespace TaxonomyLabels
