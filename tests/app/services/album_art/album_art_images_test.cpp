/*
 * Checks how the address of a clip's art is built and how the art behind it is loaded, kept and
 * refused. The address tests only configure the service and compare strings. The image tests point
 * the service at a local HTTP server, script its next reply, ask for a clip and wait for the
 * change signal. A load starts with the first request for a clip and ends as Ready or Failed.
 */
#include "services/album_art/album_art_images.h"

#include "services/album_art/album_art_service.h"
#include "support/loopback_http_server.h"
#include "support/task_runner.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Encodes a plain image in memory. PNG is lossless, so a pixel read back after loading can be
// compared exactly.
QByteArray png(const QSize& size, const QColor& color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct ArtAddressCase {
    const char* name;
    const char* host;
    const char* clipId;
    const char* expected;
};

class AlbumArtAddresses : public ::testing::TestWithParam<ArtAddressCase> {};

TEST_P(AlbumArtAddresses, PointAtTheArtPortOfTheParsedHost)
{
    AlbumArtService service;
    EXPECT_TRUE(service.imageUrl(QStringLiteral("a")).isEmpty()) << "art is off until configured";
    service.configure(QString::fromUtf8(GetParam().host));
    EXPECT_EQ(service.imageUrl(QString::fromUtf8(GetParam().clipId)), QString::fromUtf8(GetParam().expected));
}

// A slash in the clip id becomes %2F, which keeps the id a single path segment. A port in the host
// text is dropped for 6790, and a bare IPv6 address gains brackets. Hosts that cannot be used give
// an empty address.
INSTANTIATE_TEST_SUITE_P(
    Hosts, AlbumArtAddresses,
    ::testing::Values(
        ArtAddressCase{"ipv4", "192.168.1.20", "AC/DC - T", "http://192.168.1.20:6790/images/AC%2FDC%20-%20T.png"},
        ArtAddressCase{"ipv6_in_brackets", "fe80::1", "a", "http://[fe80::1]:6790/images/a.png"},
        ArtAddressCase{"dialled_address_port_is_not_the_art_port", "[fe80::1]:6789", "a", "http://[fe80::1]:6790/images/a.png"},
        ArtAddressCase{"uri_component_marks_stay", "studio.local", "it's (live)!*~", "http://studio.local:6790/images/it's%20(live)!*~.png"},
        ArtAddressCase{"blank_host_turns_art_off", "   ", "a", ""},
        ArtAddressCase{"unparsable_host_turns_art_off", "999.1.1.1", "a", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AlbumArtServiceTest, FollowsTheParsedEngineAddress)
{
    const std::pair<const char*, const char*> cases[] = {
        {"192.168.1.20:6789", "http://192.168.1.20:6790"},
        {"Studio.local", "http://studio.local:6790"},
        {"[fe80::1]:6789", "http://[fe80::1]:6790"},
        {"::1", "http://[::1]:6790"},
        {"not a host!", ""},
        {"10.0.0.1:99999", ""},
        {"", ""},
    };
    AlbumArtService service;
    for (const auto& [address, base] : cases) {
        SCOPED_TRACE(address);
        service.configure(QStringLiteral("192.168.1.99"));
        service.configure(QString::fromUtf8(address));
        EXPECT_EQ(service.baseUrl(), QString::fromUtf8(base));
    }
}

class AlbumArtImagesTest : public ::testing::Test {
protected:
    // The server's own port replaces the usual art port, so that requests reach the local server.
    AlbumArtImagesTest() { service.configure(QStringLiteral("127.0.0.1"), QUrl(server.baseUrl()).port()); }

    // The art of `clipId` once its load has ended.
    ClipArt loaded(const QString& clipId)
    {
        // The spy has to exist before art() is called, since that call starts the load and the
        // signal could otherwise be missed.
        QSignalSpy changed(&images, &AlbumArtImages::artChanged);
        EXPECT_EQ(images.art(clipId).state, ClipArt::State::Loading);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return changed.count() > 0; }));
        return images.art(clipId);
    }

    // Construction order matters: images holds on to service, so service is declared before it and
    // destroyed after it.
    LoopbackHttpServer server;
    AlbumArtService service;
    AlbumArtImages images{service};
};

TEST_F(AlbumArtImagesTest, LoadsAnImageOnceAndKeepsIt)
{
    server.answerNext({200, png(QSize(64, 64), Qt::red)});
    const ClipArt art = loaded(QStringLiteral("song"));
    ASSERT_EQ(art.state, ClipArt::State::Ready);
    EXPECT_EQ(art.image.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(images.art(QStringLiteral("song")).state, ClipArt::State::Ready);
    // art() has been called three times by now, twice inside loaded(), yet a single request went
    // out.
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests().front().target, QByteArray("/images/song.png"));
}

TEST_F(AlbumArtImagesTest, RefusesWhatIsOverTheCapsOrBroken)
{
    struct Case {
        const char* name;
        ScriptedHttpResponse response;
    };
    const Case cases[] = {
        {"reply_over_4_mib", {200, QByteArray(AlbumArtImages::kMaxReplyBytes + 1, 'x')}},
        {"image_wider_than_4096", {200, png(QSize(5000, 1), Qt::blue)}},
        {"not_an_image", {200, QByteArray("<html>")}},
        {"not_found", {404, QByteArray()}},
    };
    // Each case uses a new clip id, because loaded() expects to find the clip in the Loading state
    // and a clip that has already been asked for may have left it.
    int clip = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.answerNext(c.response);
        EXPECT_EQ(loaded(QStringLiteral("clip-%1").arg(clip++)).state, ClipArt::State::Failed);
    }
}

TEST_F(AlbumArtImagesTest, LargeImagesAreKeptScaledDown)
{
    server.answerNext({200, png(QSize(1024, 512), Qt::green)});
    const ClipArt art = loaded(QStringLiteral("big"));
    ASSERT_EQ(art.state, ClipArt::State::Ready);
    // Both sides are divided by four, so the longer one becomes 256 and the proportions stay.
    EXPECT_EQ(art.image.size(), QSize(256, 128));
}

}  // namespace
