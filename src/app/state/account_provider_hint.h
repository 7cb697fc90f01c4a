#pragma once

#include <QString>

#include <optional>

// The provider of the last sign-in, kept by its value name.
enum class AccountProviderHint {
    google,
};

[[nodiscard]] inline QString accountProviderHintName(AccountProviderHint hint)
{
    switch (hint) {
    case AccountProviderHint::google:
        return QStringLiteral("google");
    }
    return {};
}

// None for a name that is no hint.
[[nodiscard]] inline std::optional<AccountProviderHint> accountProviderHintNamed(const QString& name)
{
    if (name == QStringLiteral("google"))
        return AccountProviderHint::google;
    return std::nullopt;
}
