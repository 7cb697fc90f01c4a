/*
 * Turns each "mix_quality_changed" frame from the link into a Qt signal carrying its text.
 */
#include "services/settings/mix_quality_feed.h"

#include "services/engine_link/web_socket_service.h"

MixQualityFeed::MixQualityFeed(WebSocketService& link, QObject* parent)
    : QObject(parent)
{
    link.subscriptions().subscribe(QStringLiteral("mix_quality_changed"), this, [this](const EngineFrame& frame) {
        // A frame without this text emits nothing, yet the handler still returns true.
        if (const std::optional<QString> quality = frame.text("mix_quality"))
            emit mixQualityBroadcast(*quality);
        return true;
    });
}
