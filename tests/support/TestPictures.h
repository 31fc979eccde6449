#pragma once
// Pictures the tests draw for themselves.
#include <QImage>

// A picture whose left half is one colour and right half another.
QImage TwoHalves(int width, int height, QRgb left, QRgb right,
                 QImage::Format format = QImage::Format_BGR888);

// Two greys, dark on the left and light on the right.
inline QImage GreyHalves(int width, int height, int dark, int light,
                         QImage::Format format = QImage::Format_BGR888) {
    return TwoHalves(width, height, qRgb(dark, dark, dark), qRgb(light, light, light), format);
}
