/*
 * Fills all with left, then overwrites from column width / 2: width 5 gives 2 and 3.
 */
#include "TestPictures.h"

QImage TwoHalves(int width, int height, QRgb left, QRgb right, QImage::Format format) {
    QImage picture(width, height, format);
    picture.fill(QColor(left));
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x)
            picture.setPixel(x, y, right);
    return picture;
}
