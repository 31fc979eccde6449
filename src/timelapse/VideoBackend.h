#pragma once
// The part of the timelapse export that needs FFmpeg. It is built as a module of its own and
// loaded when a video is first written: the waiting program keeps FFmpeg out of its memory.
// The interface carries no Qt type, so that the module needs FFmpeg alone.
#include <memory>

class TVideoEncoder {
public:
    virtual ~TVideoEncoder() = default;
    // One frame of 24-bit blue-green-red rows, bytesPerLine apart, at least the encoder's size;
    // a larger picture gives its top left part. Throws std::runtime_error.
    virtual void AddFrame(const unsigned char* bgr, int bytesPerLine) = 0;
    // Writes what the encoder still holds and completes the file. Throws std::runtime_error. An
    // encoder destroyed without Finish leaves an unplayable file behind.
    virtual void Finish() = 0;
};

class TVideoBackend {
public:
    // An H.264 video (yuv420p, the moov box at the front) in an MP4 file at path (the file
    // system's encoding), width and height even. Throws std::runtime_error.
    virtual std::unique_ptr<TVideoEncoder> OpenH264Mp4(const char* path, int width, int height,
                                                       int fps) const = 0;

protected:
    ~TVideoBackend() = default;
};

// The module's file and its entry, extern "C" const TVideoBackend* TesmoraVideoBackend().
inline constexpr char VideoModuleFile[] = "libtesmora-video.so";
inline constexpr char VideoModuleEntry[] = "TesmoraVideoBackend";
// The encoder's speed and size trade-off, as libx264 names it.
inline constexpr char VideoPreset[] = "medium";

// The backend of the module, loaded on the first call. Throws std::runtime_error when no module
// is found or it cannot be loaded; a later call tries again.
const TVideoBackend& VideoBackend();
