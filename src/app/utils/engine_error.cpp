/*
 * Keeps the text twice: UTF-8 for `what()`, the QString for `text()`.
 */
#include "utils/engine_error.h"

EngineError::EngineError(Kind kind, const QString& text)
    : std::runtime_error(text.toStdString())
    , _kind(kind)
    , _text(text)
{
}
