#pragma once

#include <QString>

// Addresses of album art on the engine's art port.
class AlbumArtService final {
public:
    static constexpr int kArtPort = 6790;

    // Points art addresses at the host of `host` (any text the engine address
    // grammar reads, a port in it being ignored) on the art port; an empty or
    // unreadable host turns art off.
    void configure(const QString& host, int port = kArtPort);
    [[nodiscard]] const QString& baseUrl() const { return _baseUrl; }
    // base + "/images/" + the percent-encoded clip id + ".png"; empty while art is off.
    [[nodiscard]] QString imageUrl(const QString& clipId) const;

private:
    QString _baseUrl;
};
