#pragma once
// Owners of FFmpeg's objects and its error codes turned into exceptions, for the sound module's
// decoder, the video module's encoder and the tool that encodes the program's alert sound. Only
// those link FFmpeg; the program itself never includes this.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <memory>
#include <stdexcept>
#include <string>

struct TCodecFreer {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct TFrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct TPacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct TResamplerFreer {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
using TCodecPtr = std::unique_ptr<AVCodecContext, TCodecFreer>;
using TFramePtr = std::unique_ptr<AVFrame, TFrameFreer>;
using TPacketPtr = std::unique_ptr<AVPacket, TPacketFreer>;
using TResamplerPtr = std::unique_ptr<SwrContext, TResamplerFreer>;

// "what: FFmpeg's text for code".
inline std::string AvError(const char* what, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return std::string(what) + ": " + text;
}

// Throws std::runtime_error for a negative FFmpeg result.
inline void AvCheck(int code, const char* what) {
    if (code < 0)
        throw std::runtime_error(AvError(what, code));
}
