/*
 * Declares the folder lookup backed by Qt; it holds no state, so nothing is cached between calls.
 */
#pragma once

#include "platform/standard_directories.h"

// The folders of `QStandardPaths`.
class SystemStandardDirectories final : public StandardDirectories {
public:
    [[nodiscard]] QString appSupport() const override;
    [[nodiscard]] std::optional<QString> downloads() const override;
    [[nodiscard]] QString documents() const override;
    [[nodiscard]] QString cache() const override;
};
