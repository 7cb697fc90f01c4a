#pragma once

#include "platform/clipboard.h"

// The desktop's clipboard through Qt. A write counts as done only when the
// clipboard then holds the text.
class SystemClipboard final : public Clipboard {
public:
    [[nodiscard]] std::optional<QString> setText(const QString& text) override;
    [[nodiscard]] std::optional<QString> text() const override;
};
