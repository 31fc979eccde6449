/*
 * Makes repeatable test pictures, encodes them with libjpeg under chosen settings, saves the bytes
 * under a camera's dated path and measures mean values of decoded pictures. NoisyPicture draws its
 * noise from TNoise, so the same size, seed and amplitude give the same pixels. The two measures
 * share meanOf, which applies a function to each pixel before it averages.
 */
#include "SummaryPictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <jpeglib.h>

namespace {

// A small linear congruential generator: the same pictures with every standard library.
class TNoise {
public:
    explicit TNoise(quint32 seed) : FState(seed * 2654435761u + 1) {}
    // Roughly normal around 0, within +-amplitude: the sum of three uniform draws.
    int Next(int amplitude) {
        // Returns before any draw, so amplitude 0 gives the bare gradient.
        if (amplitude <= 0)
            return 0;
        int sum = 0;
        for (int i = 0; i < 3; ++i) {
            FState = FState * 1664525u + 1013904223u;
            // Uses the high bits, as the low ones of such a generator repeat in short cycles. For
            // amplitude 10 a draw is 0 to 20 less 10, and a third of three draws stays within -10
            // to 10.
            sum += int(FState >> 16) % (2 * amplitude + 1) - amplitude;
        }
        return sum / 3;
    }

private:
    quint32 FState;
};

template <typename Channel> double meanOf(const QImage& picture, Channel channel) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* p = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x, p += 3)
            sum += channel(double(p[0]), double(p[1]), double(p[2]));
    }
    return sum / (double(rgb.width()) * rgb.height());
}

} // namespace

QImage NoisyPicture(QSize size, quint32 seed, int amplitude) {
    QImage picture(size, QImage::Format_RGB888);
    TNoise noise(seed);
    const int horizon = size.height() * 11 / 20;
    for (int y = 0; y < size.height(); ++y) {
        uchar* p = picture.scanLine(y);
        for (int x = 0; x < size.width(); ++x, p += 3) {
            const int across = x * 60 / std::max(1, size.width());
            const int base = y < horizon ? 170 - y * 50 / std::max(1, horizon) + across / 3
                                         : 70 + across + (y - horizon) / 4;
            const int tint = y < horizon ? 14 : -8;
            // The three draws follow in a fixed order; changing it would change the picture of
            // every seed with noise.
            p[0] = uchar(std::clamp(base - tint / 2 + noise.Next(amplitude), 0, 255));
            p[1] = uchar(std::clamp(base + noise.Next(amplitude), 0, 255));
            p[2] = uchar(std::clamp(base + tint + noise.Next(amplitude), 0, 255));
        }
    }
    return picture;
}

QByteArray EncodeTestJpeg(const QImage& picture, const TTestJpegOptions& options) {
    const QImage rgb =
        picture.convertToFormat(options.Grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = options.Grey ? 1 : 3;
    info.in_color_space = options.Grey ? JCS_GRAYSCALE : JCS_RGB;
    // Needs the colour space set above, and must come before the settings below because it would
    // overwrite them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, options.Quality, TRUE);
    if (!options.Grey) {
        // The other two components keep the default factors of 1, so 2 and 2 here store colour at
        // half the width and height.
        info.comp_info[0].h_samp_factor = options.HSamp;
        info.comp_info[0].v_samp_factor = options.VSamp;
    }
    if (options.Progressive)
        jpeg_simple_progression(&info);
    info.restart_interval = unsigned(options.RestartInterval);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg only reads the row; its interface is older than const.
        JSAMPROW row = const_cast<uchar*>(rgb.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The size is final only after jpeg_finish_compress. The bytes are copied, and the buffer,
    // which libjpeg took with malloc, is freed here.
    QByteArray bytes(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}

double MeanBrightnessOf(const QImage& picture) {
    return meanOf(picture,
                  [](double r, double g, double b) { return 0.299 * r + 0.587 * g + 0.114 * b; });
}

double MeanRedExcessOf(const QImage& picture) {
    // Cut at 0 for each pixel, so bluish areas cannot cancel red ones: 200, 100, 100 counts 100
    // and 100, 200, 200 counts 0.
    return meanOf(picture,
                  [](double r, double g, double b) { return std::max(0.0, r - (g + b) / 2); });
}

QString SaveDayPicture(const QString& imageFolder, const QString& camera, TDateTime time,
                       const QByteArray& bytes, bool hourly) {
    // An hourly picture lies directly in its day's folder, such as 2024/05/01; the others go one
    // level deeper, such as 2024/05/01/09.
    const QString folder = FormatDateTime(
        hourly ? QStringLiteral("yyyy/MM/dd") : QStringLiteral("yyyy/MM/dd/hh"), time);
    // All arguments are put in at once, so a "%1" inside a camera's name is not replaced again.
    const QString path = QStringLiteral("%1/%2/%3/%4_%2.jpg")
                             .arg(imageFolder, camera, folder,
                                  FormatDateTime(QStringLiteral("yyyyMMddhhmmss"), time));
    QFile file(path);
    if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly) ||
        file.write(bytes) != bytes.size())
        return {};
    return path;
}

TDateTime DayTime(QDate day, int hour, int minute, int second) {
    TDateTime time = 0;
    EXPECT_TRUE(
        TryEncodeDateTime(day.year(), day.month(), day.day(), hour, minute, second, 0, time));
    return time;
}
