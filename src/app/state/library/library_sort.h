#pragma once

#include <QString>

#include <optional>

// The older sort preference, kept by name and written back unchanged.
enum class LibrarySort { defaultOrder, titleAsc, titleDesc, artistAsc, artistDesc };

[[nodiscard]] QString librarySortName(LibrarySort sort);
// The sort of that exact name; none for any other text.
[[nodiscard]] std::optional<LibrarySort> librarySortNamed(const QString& name);
