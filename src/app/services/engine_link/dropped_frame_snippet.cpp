#include "services/engine_link/dropped_frame_snippet.h"

#include "utils/secret_redaction.h"

namespace {

constexpr qsizetype kSnippetLength = 120;

}  // namespace

QString droppedFrameSnippet(const QString& text)
{
    const QString masked = SecretRedaction::redactText(text);
    if (masked.size() <= kSnippetLength)
        return masked;
    return masked.left(kSnippetLength) + QStringLiteral("…");
}
