/*
 * Passes frames to the H.264 encoder of the video backend, which writes the file itself. AddFrame
 * checks each frame first, because the encoder gets only a bare pointer and a row length; Finish
 * completes the file.
 */
#include "timelapse/TimelapseWriter.h"

#include "timelapse/VideoBackend.h"

#include <QFile>
#include <stdexcept>

namespace {
class TMp4Writer final : public TTimelapseWriter {
public:
    // Clearing the lowest bit makes a size even: 641 becomes 640. FSize keeps 641, the size the
    // frames arrive in.
    TMp4Writer(const QString& path, QSize size, int fps)
        : FSize(size),
          FEncoder(VideoBackend().OpenH264Mp4(QFile::encodeName(path).constData(),
                                              size.width() & ~1, size.height() & ~1, fps)) {}

    void AddFrame(const QImage& frame) override {
        if (frame.size() != FSize || frame.format() != QImage::Format_BGR888)
            throw std::runtime_error("MP4: a frame of another size or format");
        FEncoder->AddFrame(frame.constBits(), static_cast<int>(frame.bytesPerLine()));
    }

    void Finish() override { FEncoder->Finish(); }

private:
    QSize FSize;
    std::unique_ptr<TVideoEncoder> FEncoder;
};
} // namespace

std::unique_ptr<TTimelapseWriter> OpenMp4Writer(const QString& path, QSize size, int fps) {
    return std::make_unique<TMp4Writer>(path, size, fps);
}
