#pragma once

#include <QString>

#include <optional>

// The folders the platform names for the application and the user, behind a
// seam so tests can use temporary ones.
class StandardDirectories {
public:
    virtual ~StandardDirectories() = default;

    // The application's own support data (its logs live here).
    [[nodiscard]] virtual QString appSupport() const = 0;
    // The user's downloads folder; none when the platform names none.
    [[nodiscard]] virtual std::optional<QString> downloads() const = 0;
    [[nodiscard]] virtual QString documents() const = 0;
    // Where the application keeps files it can make again.
    [[nodiscard]] virtual QString cache() const = 0;

    static StandardDirectories& system();
};
