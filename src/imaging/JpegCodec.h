#pragma once
// JPEG pictures in and out, through libjpeg.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Largest picture the decoder accepts, in pixels as stored, whatever the scale it is decoded at;
// a header that promises more is refused instead of asking for gigabytes.
constexpr qint64 kMaxJpegPixels = qint64(8192) * 8192;

struct TJpegDecodeResult {
    QImage Picture; // Format_BGR888; null on failure
    QString Error;  // why decoding failed; empty on success
    bool ok() const { return !Picture.isNull(); }
};

// Decodes colour, greyscale and CMYK pictures into 24-bit blue-green-red rows. scaleDenom 1, 2,
// 4 or 8 decodes at that fraction of each side (cheap DCT scaling). Never throws; corrupt or
// truncated data fail with a message.
TJpegDecodeResult DecodeJpeg(const QByteArray& bytes, int scaleDenom = 1);
TJpegDecodeResult DecodeJpeg(const unsigned char* data, size_t size, int scaleDenom = 1);
// Decodes at the smallest of those fractions that still gives at least size on both sides: a
// 640 x 480 picture asked for 80 x 60 decodes at 1/8, a smaller picture at full size.
TJpegDecodeResult DecodeJpegAtLeast(const QByteArray& bytes, QSize size);

// The picture as a baseline JPEG file (quality 1..100). Empty on failure or for a null picture.
QByteArray EncodeJpeg(const QImage& picture, int quality);
