// The QR code of the web page's address, read back as a phone's camera would.
#include "QrRead.h"
#include "web/QrCode.h"

#include <gtest/gtest.h>

namespace {

TEST(QrCodeTest, TheCodeReadsBackAsTheAddress) {
    const QString url = "http://192.168.1.20:8765/?key=Zm9vYmFyYmF6cXV4cXV1dXU";
    const QImage image = QrCodeImage(url, 4);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), image.height());
    EXPECT_EQ(image.width() % 4, 0);
    EXPECT_EQ(image.pixelColor(0, 0), Qt::white) << "the quiet zone";
    EXPECT_EQ(ReadQrCodes(image), std::vector<std::string>{url.toStdString()});
}

TEST(QrCodeTest, TextTooLongForAnyCodeGivesNoImage) {
    EXPECT_TRUE(QrCodeImage(QString(5000, 'a')).isNull());
}

} // namespace
