#pragma once

#include "utils/expected.h"

#include <QString>

#include <compare>
#include <optional>

// A release version major.minor.patch with an optional build text. The build
// never takes part in equality or order: 1.2.3+7 and 1.2.3+8 are the same release.
class AppVersion final {
public:
    AppVersion(qint64 major, qint64 minor, qint64 patch, std::optional<QString> build = std::nullopt);

    // Reads "[v]major.minor.patch[+build]" with white space around it; the
    // error is the message saying what is wrong with the text.
    static Expected<AppVersion, QString> parse(const QString& text);
    // None for none and for any text that `parse` refuses.
    static std::optional<AppVersion> tryParse(const std::optional<QString>& text);

    [[nodiscard]] qint64 major() const { return _major; }
    [[nodiscard]] qint64 minor() const { return _minor; }
    [[nodiscard]] qint64 patch() const { return _patch; }
    [[nodiscard]] const std::optional<QString>& build() const { return _build; }

    [[nodiscard]] QString display() const;
    [[nodiscard]] QString toString() const;
    // Negative, zero or positive as this version is older, the same or newer.
    [[nodiscard]] int compareTo(const AppVersion& other) const;

    bool operator==(const AppVersion& other) const { return compareTo(other) == 0; }
    std::strong_ordering operator<=>(const AppVersion& other) const { return compareTo(other) <=> 0; }

private:
    qint64 _major;
    qint64 _minor;
    qint64 _patch;
    std::optional<QString> _build;
};

size_t qHash(const AppVersion& version, size_t seed = 0);
