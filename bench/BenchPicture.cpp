#include "BenchPicture.h"

#include "imaging/JpegCodec.h"

#include <QImage>
#include <cmath>
#include <numbers>

QByteArray CameraLikeJpeg() {
    return CameraLikeJpeg(0);
}

QByteArray CameraLikeJpeg(int moment) {
    QImage picture(640, 480, QImage::Format_BGR888);
    quint32 noise = 12345 + 7919u * quint32(moment);
    // Brighter towards noon; the plume rises from the summit and leans with the wind. Moment 0 is
    // the still of the benchmarks of one picture.
    const int light = moment == 0 ? 0 : int(20 * std::sin(moment * std::numbers::pi / 720.0)) - 10;
    const double plumeX = 320 + 80 * std::sin(moment / 37.0);
    for (int y = 0; y < 480; ++y) {
        uchar* row = picture.scanLine(y);
        for (int x = 0; x < 640; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int jitter = int(noise >> 28) - 8;
            // Sky above a ridge line, the ground below it, all in a narrow grey range.
            const double ridge = 260 + 60 * std::sin(x / 90.0) + 25 * std::sin(x / 23.0);
            int base = y < ridge ? 150 - y / 8 : 95 + (x + y) % 40;
            const double lean = plumeX + (260 - y) * 0.3 * std::sin(moment / 53.0);
            if (moment > 0 && y < ridge && y > 60 && std::abs(x - lean) < 20 + (260 - y) / 4)
                base += 40;
            const int v = qBound(0, base + light + jitter, 255);
            row[3 * x] = uchar(qBound(0, v + 12, 255));
            row[3 * x + 1] = uchar(v);
            row[3 * x + 2] = uchar(qBound(0, v - 6, 255));
        }
    }
    return EncodeJpeg(picture, 85);
}
