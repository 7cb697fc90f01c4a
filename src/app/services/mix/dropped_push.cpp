/*
 * Reports an unreadable part of a push as one warning line that ends in the number the link
 * returned for this drop, so the count is taken first.
 */
#include "services/mix/dropped_push.h"

#include "services/engine_link/engine_frame.h"
#include "services/engine_link/link_log_tag.h"
#include "services/engine_link/web_socket_service.h"
#include "utils/app_log.h"

void warnDroppedPush(WebSocketService& link, const QString& text, const QString& consequence)
{
    const qint64 count = link.countDroppedMessage();
    AppLog::w(kLinkLogTag, text + QStringLiteral(" — ") + consequence + QStringLiteral(" (droppedMessageCount=")
                        + QString::number(count) + QStringLiteral(")"));
}
