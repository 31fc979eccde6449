// The QR code is read back with zbar, as a phone's camera would.
#include "web/QrCode.h"

#include <gtest/gtest.h>
#include <zbar.h>

namespace {

// The texts zbar finds in image.
std::vector<std::string> ReadCodes(const QImage& image) {
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    std::vector<unsigned char> pixels;
    for (int y = 0; y < gray.height(); ++y)
        pixels.insert(pixels.end(), gray.constScanLine(y), gray.constScanLine(y) + gray.width());
    zbar::ImageScanner scanner;
    scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::Image frame(static_cast<unsigned>(gray.width()), static_cast<unsigned>(gray.height()),
                      "Y800", pixels.data(), pixels.size());
    scanner.scan(frame);
    std::vector<std::string> texts;
    for (auto symbol = frame.symbol_begin(); symbol != frame.symbol_end(); ++symbol)
        texts.push_back(symbol->get_data());
    return texts;
}

TEST(QrCodeTest, TheCodeReadsBackAsTheAddress) {
    const QString url = "http://192.168.1.20:8080/?key=Zm9vYmFyYmF6cXV4cXV1dXU";
    const QImage image = QrCodeImage(url, 4);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), image.height());
    EXPECT_EQ(image.width() % 4, 0);
    EXPECT_EQ(image.pixelColor(0, 0), Qt::white) << "the quiet zone";
    EXPECT_EQ(ReadCodes(image), std::vector<std::string>{url.toStdString()});
}

TEST(QrCodeTest, TextTooLongForAnyCodeGivesNoImage) {
    EXPECT_TRUE(QrCodeImage(QString(5000, 'a')).isNull());
}

} // namespace
