#pragma once

#include "platform/clipboard.h"

#include <QStringList>

// A clipboard that records what it was given, or fails with a chosen error.
class FakeClipboard final : public Clipboard {
public:
    [[nodiscard]] std::optional<QString> setText(const QString& text) override
    {
        if (failure)
            return failure;
        texts.append(text);
        return std::nullopt;
    }

    [[nodiscard]] std::optional<QString> text() const override { return held; }

    std::optional<QString> failure;
    QStringList texts;
    std::optional<QString> held;  // what a read finds
};
