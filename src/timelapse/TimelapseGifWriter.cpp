/*
 * Encodes each picture as a full GIF frame with its own palette, through giflib. The encoder never
 * touches the file: it hands its bytes to Append, which collects them in FBuffer, and WriteOut
 * moves them to FFile once the header, a frame or the end is complete, so a disk error is thrown
 * by the call that met it. AddFrame may follow the constructor any number of times. Finish comes
 * last and once, because it gives the encoder away.
 */
#include "timelapse/TimelapseWriter.h"

#include <QByteArray>
#include <QFile>
#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {
// Runs only when a writer goes without Finish. The result of closing is dropped, since a
// destructor has nobody to report it to.
struct TGifCloser {
    void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};
struct TMapFreer {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// GifErrorString gives null for a code it does not know, such as the 0 that Check passes when
// there is no encoder.
std::runtime_error GifFailure(int code) {
    const char* text = GifErrorString(code);
    return std::runtime_error(std::string("GIF: ") + (text ? text : "error"));
}

class TGifWriter final : public TTimelapseWriter {
public:
    // The delay is 100 / fps rounded to whole hundredths and at least 2: 30 fps gives 3.33, so 3,
    // and 100 fps gives 1, raised to 2. An fps below 1 counts as 1.
    TGifWriter(const QString& path, QSize size, int fps)
        : FFile(path), FSize(size),
          FDelay(std::max(2, static_cast<int>(std::lround(100.0 / std::max(fps, 1))))) {
        // GIF stores width and height in 16 bits each.
        if (size.width() < 1 || size.height() < 1 || size.width() > 65535 || size.height() > 65535)
            throw std::runtime_error("GIF: the picture size cannot be written");
        // Unbuffered: a full disk shows at the frame that meets it.
        if (!FFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            throw std::runtime_error("Cannot open the file: " + FFile.errorString().toStdString());
        int code = 0;
        // giflib keeps the address of FBuffer as UserData, so the buffer has to stay where it is
        // while the encoder lives.
        FGif.reset(EGifOpen(&FBuffer, Append, &code));
        if (!FGif)
            throw GifFailure(code);
        // GIF89a, for the frame delays and the loop.
        EGifSetGifVersion(FGif.get(), true);
        // No global palette: each frame brings its own.
        Check(EGifPutScreenDesc(FGif.get(), size.width(), size.height(), 8, 0, nullptr));
        // The Netscape application block: play the frames in a loop for ever.
        static const GifByteType kNetscape[] = "NETSCAPE2.0";
        static const GifByteType kLoopForEver[] = {1, 0, 0};
        Check(EGifPutExtensionLeader(FGif.get(), APPLICATION_EXT_FUNC_CODE));
        // 11 is the length without the string's closing zero.
        Check(EGifPutExtensionBlock(FGif.get(), 11, kNetscape));
        Check(EGifPutExtensionBlock(FGif.get(), 3, kLoopForEver));
        Check(EGifPutExtensionTrailer(FGif.get()));
        WriteOut();
    }

    void AddFrame(const QImage& frame) override {
        // The loops below read three bytes a pixel over FSize, so a smaller or shallower picture
        // would be read past its end.
        if (frame.size() != FSize || frame.format() != QImage::Format_BGR888)
            throw std::runtime_error("GIF: a frame of another size or format");
        const int width = FSize.width();
        const int height = FSize.height();
        // Widened before multiplying: 65535 x 65535 does not fit an int.
        const size_t pixels = size_t(width) * size_t(height);
        FRed.resize(pixels);
        FGreen.resize(pixels);
        FBlue.resize(pixels);
        FIndices.resize(pixels);
        for (int y = 0; y < height; ++y) {
            // Taken row by row because QImage pads rows to four bytes: 5 pixels are 15 bytes in a
            // row of 16.
            const uchar* row = frame.constScanLine(y);
            const size_t at = size_t(y) * size_t(width);
            for (int x = 0; x < width; ++x) {
                FBlue[at + size_t(x)] = row[3 * x];
                FGreen[at + size_t(x)] = row[3 * x + 1];
                FRed[at + size_t(x)] = row[3 * x + 2];
            }
        }
        // Goes in as the limit and comes back as the number of colours found.
        int colours = 256;
        GifColorType palette[256] = {};
        if (GifQuantizeBuffer(static_cast<unsigned>(width), static_cast<unsigned>(height), &colours,
                              FRed.data(), FGreen.data(), FBlue.data(), FIndices.data(),
                              palette) != GIF_OK)
            throw std::runtime_error("GIF: colour reduction failed");
        // Always 256 entries: a palette's size in the file is a power of two.
        const std::unique_ptr<ColorMapObject, TMapFreer> map(GifMakeMapObject(256, palette));
        if (!map)
            throw std::runtime_error("Out of memory");

        GraphicsControlBlock control{};
        // Every frame covers the whole picture, so nothing has to be cleared between two.
        control.DisposalMode = DISPOSE_DO_NOT;
        control.DelayTime = FDelay;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4] = {};
        const size_t length = EGifGCBToExtension(&control, extension);
        Check(EGifPutExtension(FGif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length),
                               extension));
        Check(EGifPutImageDesc(FGif.get(), 0, 0, width, height, false, map.get()));
        for (int y = 0; y < height; ++y)
            Check(EGifPutLine(FGif.get(), FIndices.data() + size_t(y) * size_t(width), width));
        WriteOut();
    }

    void Finish() override {
        int code = 0;
        // Released first, so that the destructor cannot close it again, even when closing fails.
        // Closing still appends the end of the GIF to FBuffer, hence the WriteOut after it.
        if (EGifCloseFile(FGif.release(), &code) != GIF_OK)
            throw GifFailure(code);
        WriteOut();
        FFile.close();
        if (FFile.error() != QFileDevice::NoError)
            throw std::runtime_error("Cannot write the file: " + FFile.errorString().toStdString());
    }

private:
    // Reports the full length each time, so giflib sees no short write; WriteOut finds the real
    // ones.
    static int Append(GifFileType* gif, const GifByteType* data, int length) {
        static_cast<QByteArray*>(gif->UserData)
            ->append(reinterpret_cast<const char*>(data), length);
        return length;
    }

    void Check(int result) const {
        if (result != GIF_OK)
            throw GifFailure(FGif ? FGif->Error : 0);
    }

    // What giflib has made so far goes to the file in one write.
    void WriteOut() {
        // A short write is followed by one that fails with the reason (a full disk).
        for (qsizetype done = 0; done < FBuffer.size();) {
            // If 6 of 10 bytes are taken, the next turn offers the last 4. Zero counts as a
            // failure too, or the loop would not end.
            const qint64 written = FFile.write(FBuffer.constData() + done, FBuffer.size() - done);
            if (written <= 0)
                throw std::runtime_error("Cannot write the file: " +
                                         FFile.errorString().toStdString());
            done += written;
        }
        FBuffer.clear();
    }

    QFile FFile;
    QSize FSize;
    int FDelay; // hundredths of a second
    // Before the encoder, which appends to it until it is closed.
    QByteArray FBuffer;
    std::unique_ptr<GifFileType, TGifCloser> FGif;
    std::vector<GifByteType> FRed, FGreen, FBlue, FIndices;
};
} // namespace

std::unique_ptr<TTimelapseWriter> OpenGifWriter(const QString& path, QSize size, int fps) {
    return std::make_unique<TGifWriter>(path, size, fps);
}
