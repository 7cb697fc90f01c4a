/*
 * Wraps a direct clipboard read in a coroutine, which finishes without suspending.
 */
#include "services/guests/clipboard_join_source.h"

#include "platform/clipboard.h"

ClipboardJoinSource::ClipboardJoinSource(Clipboard& clipboard)
    : _clipboard(clipboard)
{
}

QCoro::Task<std::optional<QString>> ClipboardJoinSource::readText()
{
    co_return _clipboard.text();
}
