#pragma once
// Colours as the settings file stores them: 0x00BBGGRR (red in the lowest byte).
#include <QRgb>

inline QRgb TColorToRgb(int color) {
    return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

inline int RgbToTColor(QRgb rgb) {
    return qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16);
}
