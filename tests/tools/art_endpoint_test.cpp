/*
 * Runs a real load against a local art endpoint: the first request starts it, the signal marks its
 * end, and the second request returns the picture.
 */
#include "art_endpoint.h"

#include "services/album_art/album_art_images.h"
#include "services/album_art/album_art_service.h"
#include "support/task_runner.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(ArtEndpointTest, ServesAPictureForEachClipThatTheAppLoads)
{
    ArtEndpoint endpoint;
    ASSERT_TRUE(endpoint.listen(0));
    AlbumArtService addresses;
    addresses.configure(QStringLiteral("127.0.0.1"), endpoint.port());
    AlbumArtImages images(addresses);
    // The spy is in place before the first request, so the change signal cannot slip past it.
    QSignalSpy changed(&images, &AlbumArtImages::artChanged);

    const QString clipId = QStringLiteral("Demo Band - Song/1");
    EXPECT_EQ(images.art(clipId).state, ClipArt::State::Loading);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return changed.count() > 0; }));
    const ClipArt art = images.art(clipId);
    ASSERT_EQ(art.state, ClipArt::State::Ready);
    EXPECT_EQ(art.image.size(), QSize(ArtEndpoint::kSide, ArtEndpoint::kSide));
    // The expected picture is decoded from the endpoint's own bytes, so one sampled pixel ties the
    // loaded image to this clip.
    const QImage served = QImage::fromData(ArtEndpoint::pictureOf(clipId));
    EXPECT_EQ(art.image.pixelColor(4, 4), served.pixelColor(4, 4));
    EXPECT_NE(ArtEndpoint::pictureOf(clipId), ArtEndpoint::pictureOf(QStringLiteral("another song")));
}

}  // namespace
