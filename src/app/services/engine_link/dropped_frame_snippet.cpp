#include "services/engine_link/dropped_frame_snippet.h"

#include "utils/secret_redaction.h"

namespace {

constexpr qsizetype kSnippetLength = 120;

}  // namespace

QString droppedFrameSnippet(const QString& text)
{
    // Cut before masking: the frame may be megabytes long or nested past any parser's depth.
    // The mask can be longer than what it hides, so the masked text is cut again.
    if (text.size() <= kSnippetLength)
        return SecretRedaction::redactText(text);
    return SecretRedaction::redactText(text.left(kSnippetLength)).left(kSnippetLength) + QStringLiteral("…");
}
