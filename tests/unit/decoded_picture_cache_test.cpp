// The large window's cache of decoded pictures.
#include "imaging/DecodedPictureCache.h"
#include "imaging/JpegCodec.h"

#include <gtest/gtest.h>

namespace {
// Each grey level used here gives different bytes, and the bytes are what the cache tells pictures
// apart by.
QByteArray GreyJpeg(int level) {
    QImage picture(64, 48, QImage::Format_BGR888);
    picture.fill(QColor(level, level, level));
    return EncodeJpeg(picture, 90);
}
} // namespace

TEST(DecodedPictureCache, KeepsTheLastTwoFilesAndTellsAFailureOnce) {
    const QByteArray a = GreyJpeg(50);
    const QByteArray b = GreyJpeg(100);
    const QByteArray c = GreyJpeg(150);
    TDecodedPictureCache cache;
    EXPECT_EQ(cache.Picture(a), DecodeJpeg(a).Picture);
    cache.Picture(b);
    EXPECT_EQ(cache.Picture(a), DecodeJpeg(a).Picture);
    // The same bytes in another array are the same picture.
    EXPECT_EQ(cache.Picture(QByteArray(b.constData(), b.size())), DecodeJpeg(b).Picture);
    EXPECT_EQ(cache.Decodes(), 2);
    cache.Picture(c); // a was asked for longest ago
    cache.Picture(b);
    EXPECT_EQ(cache.Decodes(), 3);
    // Picture c had pushed a out, so a is decoded again and now pushes out c, the one asked for
    // longest ago.
    cache.Picture(a);
    EXPECT_EQ(cache.Decodes(), 4);

    const QByteArray broken(2000, 'x');
    QString error;
    EXPECT_TRUE(cache.Picture(broken, &error).isNull());
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_TRUE(cache.Picture(broken, &error).isNull());
    EXPECT_TRUE(error.isEmpty()) << "told once";
    // A failure is kept like a picture: two requests for the broken bytes cost one decode.
    EXPECT_EQ(cache.Decodes(), 5);

    cache.Clear();
    cache.Picture(a);
    // Without Clear, a would still be held and the count would stay at 5.
    EXPECT_EQ(cache.Decodes(), 6);
}
