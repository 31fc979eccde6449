/*
 * Turns float samples into an encoded file in one pass through FFmpeg: sample format conversion,
 * encoder, then muxer. The Writer constructor prepares all three and writes the header; Write
 * sends the samples through frame by frame, drains the encoder and writes the trailer. A Writer
 * therefore serves for one Write call. WriteSoundFile wraps both steps and turns exceptions into a
 * false result with a message.
 */
#include "SoundFileWriter.h"

#include "ffmpeg/FfmpegHandles.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace {
// Used when the encoder reports a frame size of 0, as PCM encoders do because they accept any
// length.
constexpr int DefaultFrameSize = 1024;
constexpr int64_t LossyBitRate = 96000;

struct OutputCloser {
    void operator()(AVFormatContext* context) const {
        // The file handle must be closed before the context that points to it is freed. It is
        // still null if construction failed before avio_open.
        if (context->pb)
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};

class Writer {
public:
    Writer(const std::string& path, const char* format, const char* codecName, int rate) {
        AVFormatContext* output = nullptr;
        AvCheck(avformat_alloc_output_context2(&output, nullptr, format, path.c_str()), "no muxer");
        Output.reset(output);
        const AVCodec* codec = avcodec_find_encoder_by_name(codecName);
        if (!codec)
            throw std::runtime_error(std::string("no encoder ") + codecName);
        Stream = avformat_new_stream(output, nullptr);
        Codec.reset(avcodec_alloc_context3(codec));
        // Frame and Packet are allocated by their member initialisers, before this body runs, so
        // they can be checked here.
        if (!Stream || !Codec || !Frame || !Packet)
            throw std::runtime_error("out of memory");
        Codec->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
        Codec->sample_rate = rate;
        av_channel_layout_default(&Codec->ch_layout, 1);
        Codec->bit_rate = LossyBitRate;
        // One tick per sample, which lets Write use a sample index as the timestamp.
        Codec->time_base = AVRational{1, rate};
        // Must be set before the encoder opens, since it decides whether the codec's setup data
        // goes into the file header.
        if (output->oformat->flags & AVFMT_GLOBALHEADER)
            Codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AvCheck(avcodec_open2(Codec.get(), codec, nullptr), "cannot open the encoder");
        AvCheck(avcodec_parameters_from_context(Stream->codecpar, Codec.get()), "parameters");
        Stream->time_base = Codec->time_base;
        FrameSize = Codec->frame_size > 0 ? Codec->frame_size : DefaultFrameSize;

        SwrContext* resampler = nullptr;
        // Only the sample format changes; rate and layout are equal on both sides, so a frame
        // yields as many samples as it takes in.
        AvCheck(swr_alloc_set_opts2(&resampler, &Codec->ch_layout, Codec->sample_fmt, rate,
                                    &Codec->ch_layout, AV_SAMPLE_FMT_FLT, rate, 0, nullptr),
                "converter");
        Resampler.reset(resampler);
        AvCheck(swr_init(resampler), "converter");
        // Opened late, so a missing encoder or a failed setup does not truncate an existing file.
        AvCheck(avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE), "cannot create the file");
        AvCheck(avformat_write_header(output, nullptr), "cannot write the header");
    }

    // Works on its own copy because it pads it: 2500 samples with a frame size of 1024 become
    // 3072. Empty input sends no frames but still gets a trailer.
    void Write(std::vector<float> samples) {
        // Whole frames only: the last one is filled up with silence.
        samples.resize((samples.size() + FrameSize - 1) / FrameSize * FrameSize, 0.0f);
        for (size_t at = 0; at < samples.size(); at += static_cast<size_t>(FrameSize)) {
            // Gives up the previous buffer, which the encoder may still reference, and clears the
            // fields, so they are set again before av_frame_get_buffer needs them.
            av_frame_unref(Frame.get());
            Frame->nb_samples = FrameSize;
            Frame->format = Codec->sample_fmt;
            Frame->sample_rate = Codec->sample_rate;
            AvCheck(av_channel_layout_copy(&Frame->ch_layout, &Codec->ch_layout), "channels");
            AvCheck(av_frame_get_buffer(Frame.get(), 0), "out of memory");
            const auto* in = reinterpret_cast<const uint8_t*>(samples.data() + at);
            AvCheck(swr_convert(Resampler.get(), Frame->data, FrameSize, &in, FrameSize),
                    "converter");
            Frame->pts = static_cast<int64_t>(at);
            Encode(Frame.get());
        }
        // A null frame tells the encoder to hand out the packets it still holds; this must precede
        // the trailer.
        Encode(nullptr);
        AvCheck(av_write_trailer(Output.get()), "cannot finish the file");
    }

private:
    void Encode(const AVFrame* frame) {
        AvCheck(avcodec_send_frame(Codec.get(), frame), "encoder");
        for (;;) {
            const int result = avcodec_receive_packet(Codec.get(), Packet.get());
            // EAGAIN means the encoder wants another frame, EOF that it is drained; both end this
            // round normally.
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return;
            AvCheck(result, "encoder");
            // avformat_write_header may have changed the stream's time base, so the timestamps are
            // converted to it.
            av_packet_rescale_ts(Packet.get(), Codec->time_base, Stream->time_base);
            Packet->stream_index = Stream->index;
            AvCheck(av_interleaved_write_frame(Output.get(), Packet.get()), "cannot write");
        }
    }

    std::unique_ptr<AVFormatContext, OutputCloser> Output;
    TCodecPtr Codec;
    TFramePtr Frame{av_frame_alloc()};
    TPacketPtr Packet{av_packet_alloc()};
    TResamplerPtr Resampler;
    // Owned by Output, so it is not freed separately.
    AVStream* Stream = nullptr;
    int FrameSize = DefaultFrameSize;
};
} // namespace

bool WriteSoundFile(const std::string& path, const char* format, const char* codec,
                    const std::vector<float>& samples, int rate, std::string& error) {
    try {
        // The temporary Writer is destroyed at the end of this statement, which closes the file
        // before true is returned.
        Writer(path, format, codec, rate).Write(samples);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}
