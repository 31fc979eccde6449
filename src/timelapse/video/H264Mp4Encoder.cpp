// H.264 in MP4 through libavcodec's libx264 encoder, built into the module libtesmora-video.so.
#include "ffmpeg/FfmpegHandles.h"
#include "timelapse/VideoBackend.h"

extern "C" {
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <mutex>
#include <stdexcept>
#include <string>

namespace {
struct TFormatFreer {
    void operator()(AVFormatContext* context) const {
        if (context->pb)
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
struct TScalerFreer {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};

// The libraries would write their notes and complaints to the terminal.
void QuietLibraryOnce() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

class TH264Mp4Encoder final : public TVideoEncoder {
public:
    TH264Mp4Encoder(const char* path, int width, int height, int fps) : FHeight(height) {
        if (width < 2 || height < 2 || width % 2 != 0 || height % 2 != 0)
            throw std::runtime_error("The video size must be even and at least 2 x 2");
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        if (!codec)
            throw std::runtime_error("The H.264 encoder libx264 is not available");

        AVFormatContext* format = nullptr;
        AvCheck(avformat_alloc_output_context2(&format, nullptr, "mp4", path),
                "Cannot make an MP4 file");
        FFormat.reset(format);
        AVStream* stream = avformat_new_stream(format, nullptr);
        FCodec.reset(avcodec_alloc_context3(codec));
        if (!stream || !FCodec)
            throw std::runtime_error("Out of memory");

        AVCodecContext* c = FCodec.get();
        c->width = width;
        c->height = height;
        c->time_base = AVRational{1, fps};
        c->framerate = AVRational{fps, 1};
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        // The conversion below is BT.601 in the limited range; saying so keeps players from
        // guessing.
        c->color_range = AVCOL_RANGE_MPEG;
        c->colorspace = AVCOL_SPC_SMPTE170M;
        // As many threads as the machine has cores, as the ffmpeg command does by default.
        c->thread_count = 0;
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AvCheck(av_opt_set(c->priv_data, "preset", VideoPreset, 0), "Cannot set the preset");
        AvCheck(avcodec_open2(c, codec, nullptr), "Cannot start the H.264 encoder");
        AvCheck(avcodec_parameters_from_context(stream->codecpar, c), "Cannot describe the video");
        stream->time_base = c->time_base;
        stream->avg_frame_rate = c->framerate;
        FStream = stream;

        AvCheck(avio_open(&format->pb, path, AVIO_FLAG_WRITE), "Cannot open the file");
        AVDictionary* options = nullptr;
        // The index at the front: a web page can start playing before the whole file is there.
        av_dict_set(&options, "movflags", "+faststart", 0);
        const int written = avformat_write_header(format, &options);
        av_dict_free(&options);
        AvCheck(written, "Cannot write the file");

        FFrame.reset(av_frame_alloc());
        FPacket.reset(av_packet_alloc());
        if (!FFrame || !FPacket)
            throw std::runtime_error("Out of memory");
        FFrame->format = AV_PIX_FMT_YUV420P;
        FFrame->width = width;
        FFrame->height = height;
        AvCheck(av_frame_get_buffer(FFrame.get(), 0), "Cannot make a frame");
        // Bicubic, as the ffmpeg command converts by default.
        FScaler.reset(sws_getContext(width, height, AV_PIX_FMT_BGR24, width, height,
                                     AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr));
        if (!FScaler)
            throw std::runtime_error("Cannot convert the pictures");
    }

    void AddFrame(const unsigned char* bgr, int bytesPerLine) override {
        AvCheck(av_frame_make_writable(FFrame.get()), "Cannot make a frame");
        const uint8_t* const planes[1] = {bgr};
        const int strides[1] = {bytesPerLine};
        sws_scale(FScaler.get(), planes, strides, 0, FHeight, FFrame->data, FFrame->linesize);
        FFrame->pts = FNextPts++;
        Send(FFrame.get());
    }

    void Finish() override {
        Send(nullptr);
        AvCheck(av_write_trailer(FFormat.get()), "Cannot complete the file");
        AvCheck(avio_closep(&FFormat->pb), "Cannot complete the file");
    }

private:
    // Encodes frame (null: the rest the encoder holds) and writes the packets that come out.
    void Send(const AVFrame* frame) {
        AvCheck(avcodec_send_frame(FCodec.get(), frame), "Cannot encode a frame");
        for (;;) {
            const int received = avcodec_receive_packet(FCodec.get(), FPacket.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            AvCheck(received, "Cannot encode a frame");
            av_packet_rescale_ts(FPacket.get(), FCodec->time_base, FStream->time_base);
            FPacket->stream_index = FStream->index;
            AvCheck(av_interleaved_write_frame(FFormat.get(), FPacket.get()),
                    "Cannot write the file");
            // A full disk shows on the file, not always in the result of the write.
            if (FFormat->pb && FFormat->pb->error < 0)
                AvCheck(FFormat->pb->error, "Cannot write the file");
        }
    }

    int FHeight;
    std::unique_ptr<AVFormatContext, TFormatFreer> FFormat;
    TCodecPtr FCodec;
    AVStream* FStream = nullptr;
    TFramePtr FFrame;
    TPacketPtr FPacket;
    std::unique_ptr<SwsContext, TScalerFreer> FScaler;
    int64_t FNextPts = 0;
};

class TFfmpegVideoBackend final : public TVideoBackend {
public:
    std::unique_ptr<TVideoEncoder> OpenH264Mp4(const char* path, int width, int height,
                                               int fps) const override {
        QuietLibraryOnce();
        return std::make_unique<TH264Mp4Encoder>(path, width, height, fps);
    }
};
} // namespace

// The module's entry; also linked straight into the tests and the benchmark.
extern "C" __attribute__((visibility("default"))) const TVideoBackend* TesmoraVideoBackend() {
    static const TFfmpegVideoBackend backend;
    return &backend;
}
