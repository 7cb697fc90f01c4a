#pragma once

#include <QString>

// Addresses of album art on the engine's art port.
class AlbumArtService final {
public:
    static constexpr int kArtPort = 6790;

    // Points art addresses at `host` on the art port; an empty host, or one
    // that cannot be part of an address, turns art off.
    void configure(const QString& host, int port = kArtPort);
    // Points art at the host of an engine address ("host:port", "[v6]:port");
    // an address that does not parse turns art off.
    void configureFromEngineAddress(const QString& address);
    [[nodiscard]] const QString& baseUrl() const { return _baseUrl; }
    // base + "/images/" + the percent-encoded clip id + ".png"; empty while art is off.
    [[nodiscard]] QString imageUrl(const QString& clipId) const;

private:
    QString _baseUrl;
};
