#pragma once
// What the day summary needs of one saved picture, read from its JPEG bytes without decoding it
// at full size: its size, its middle pixel column and two means over the whole picture.
//
// The column is the one libjpeg decodes with its defaults (accurate integer IDCT, triangle
// chroma upsampling, its YCbCr tables), worked out from the coefficients of the blocks that hold
// it. The means are per block: each 8 x 8 block counts as its mean colour (its DC coefficients,
// the chroma of its chroma block), weighted by its pixels inside the picture. For the brightness
// that is exact but for rounding and for pixels clipped at 0 or 255. The red excess of a block's
// mean is not the mean of its pixels' red excess where the colour swings around grey within the
// block: chroma noise, which adds a little red excess pixel by pixel, adds about none here, while
// a glow that covers blocks counts in full.
//
// Pictures in another colour space (RGB, CMYK) or with sampling factors that do not divide the
// luminance's are decoded in full instead; they do not come from the agency's cameras.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

struct TPictureSlice {
    QSize Size;                // the picture's width and height
    QImage Column;             // pixel column Size.width() / 2, 1 x height, Format_RGB888
    double MeanBrightness = 0; // 0.299 R + 0.587 G + 0.114 B, 0..255
    double MeanRedExcess = 0;  // max(0, R - (G + B) / 2), 0..255
    QString Error;             // why the picture cannot be read; empty when it can
    bool ok() const { return Error.isEmpty(); }
};

// Never throws. Damaged or truncated data, and a picture of more than 8192 x 8192 pixels, give a
// slice with only Error set.
TPictureSlice ReadPictureSlice(const QByteArray& jpeg);
TPictureSlice ReadPictureSlice(const uchar* data, size_t size);
