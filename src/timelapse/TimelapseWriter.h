#pragma once
// A timelapse file being written, frame by frame.
#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

class TTimelapseWriter {
public:
    virtual ~TTimelapseWriter() = default;
    // One frame, Format_BGR888 of the size the writer was opened with. Throws std::runtime_error.
    virtual void AddFrame(const QImage& frame) = 0;
    // Completes the file. Throws std::runtime_error. A writer destroyed without it leaves an
    // incomplete file, for the caller to remove.
    virtual void Finish() = 0;
};

// An animated GIF that plays in a loop, one palette per frame, each frame shown 1/fps seconds
// (GIF counts in hundredths: 10 fps is 10, 60 fps is 2). Throws std::runtime_error.
std::unique_ptr<TTimelapseWriter> OpenGifWriter(const QString& path, QSize size, int fps);

// An H.264 video in MP4 through the video module, loaded here when it is first needed. An odd
// width or height loses its last column or row. Throws std::runtime_error.
std::unique_ptr<TTimelapseWriter> OpenMp4Writer(const QString& path, QSize size, int fps);
