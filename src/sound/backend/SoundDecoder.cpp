/*
 * Turns one sound file into interleaved float samples, a frame at a time. The constructor opens
 * demuxer and codec; Decode takes frames from the codec, feeds it packets when it runs dry, and
 * passes each frame to Convert, which has MakeResampler fit the resampler to the frame and the
 * wanted output. At the end of the file the codec is drained, then the file is rewound or the
 * resampler emptied. Position and buffers live in the object without a lock, so only one thread at
 * a time may use it.
 */
#include "sound/backend/SoundDecoder.h"

#include "ffmpeg/FfmpegHandles.h"

#include <QFileInfo>
#include <mutex>
#include <stdexcept>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace {
struct FormatCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

// The library would write its complaints about odd files to the terminal.
void QuietLibraryOnce() {
    // The log level is global to the process, so setting it once covers every decoder.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}
} // namespace

struct TSoundDecoder::Impl {
    std::unique_ptr<AVFormatContext, FormatCloser> Format;
    TCodecPtr Codec;
    TFramePtr Frame{av_frame_alloc()};
    TPacketPtr Packet{av_packet_alloc()};
    TResamplerPtr Resampler;
    int Stream = -1;
    bool Loop = false;
    // Set by a decoded frame and cleared by a rewind, so a looping file that yields no frame ends
    // instead of rewinding forever.
    bool SamplesThisPass = false;
    // What the resampler was made for.
    int InFormat = -1, InRate = 0, InChannels = 0, OutRate = 0, OutChannels = 0;
    int MadeChannels = 0; // the resampler's own output: 1 for a mono file
    std::vector<float> Converted;

    Impl(const QString& path, const char* format, bool loop);
    bool Decode(std::vector<float>& out, int rate, int channels);
    void Convert(std::vector<float>& out, const uint8_t** data, int count, int rate, int channels);
    void MakeResampler(int rate, int channels);
    bool StartOver();
};

TSoundDecoder::Impl::Impl(const QString& path, const char* format, bool loop) : Loop(loop) {
    QuietLibraryOnce();
    if (!Frame || !Packet)
        throw std::runtime_error("Out of memory");
    const AVInputFormat* input = av_find_input_format(format);
    if (!input)
        throw std::runtime_error(std::string("No demuxer for ") + format);
    // Only the file itself: no protocol a crafted file could point the demuxer at.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // The explicit prefix keeps a colon in the path from being read as a protocol name.
    const QByteArray url = "file:" + QFileInfo(path).absoluteFilePath().toUtf8();
    AVFormatContext* opened = nullptr;
    const int result = avformat_open_input(&opened, url.constData(), input, &options);
    // Opening leaves unused entries in the dictionary, so it is freed before the check can throw.
    av_dict_free(&options);
    AvCheck(result, "Cannot open the file");
    // A failed open has already freed the context, so ownership is taken only after the check.
    Format.reset(opened);
    AvCheck(avformat_find_stream_info(opened, nullptr), "Cannot read the file");
    const AVCodec* codec = nullptr;
    Stream = av_find_best_stream(opened, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    // Stream holds either an index or a negative error code, so it is checked like a result.
    AvCheck(Stream, "No audio in the file");
    Codec.reset(avcodec_alloc_context3(codec));
    if (!Codec)
        throw std::runtime_error("Out of memory");
    AvCheck(avcodec_parameters_to_context(Codec.get(), opened->streams[Stream]->codecpar),
            "Cannot read the audio format");
    AvCheck(avcodec_open2(Codec.get(), codec, nullptr), "Cannot open the decoder");
}

bool TSoundDecoder::Impl::Decode(std::vector<float>& out, int rate, int channels) {
    for (;;) {
        // Frames are asked for before packets are read, because one packet can hold several
        // frames.
        const int received = avcodec_receive_frame(Codec.get(), Frame.get());
        if (received == 0) {
            Convert(out, const_cast<const uint8_t**>(Frame->extended_data), Frame->nb_samples, rate,
                    channels);
            av_frame_unref(Frame.get());
            SamplesThisPass = true;
            return true;
        }
        // The codec reports its end only after the null packet sent below has drained it.
        if (received == AVERROR_EOF) {
            if (Loop && SamplesThisPass && StartOver())
                continue;
            // The resampler may hold back samples, which are flushed here, so out can gain samples
            // even though the result is false. Without a single decoded frame there is no
            // resampler to flush.
            if (Resampler)
                Convert(out, nullptr, 0, rate, channels);
            return false;
        }
        if (received != AVERROR(EAGAIN))
            throw std::runtime_error(AvError("Cannot decode the file", received));

        const int read = av_read_frame(Format.get(), Packet.get());
        if (read < 0) {
            // A damaged or cut file ends where reading fails.
            AvCheck(avcodec_send_packet(Codec.get(), nullptr), "Cannot finish decoding");
            continue;
        }
        // Packets of other streams, such as a cover picture, are dropped.
        if (Packet->stream_index == Stream)
            avcodec_send_packet(Codec.get(), Packet.get()); // a damaged packet is skipped
        // Needed for each packet read, sent or not, or its data would leak.
        av_packet_unref(Packet.get());
    }
}

// Rewinds for the next pass; false makes Decode finish as if the file did not loop. The resampler
// is kept, so its held samples run on into the new pass.
bool TSoundDecoder::Impl::StartOver() {
    if (av_seek_frame(Format.get(), -1, 0, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // Without the flush the drained codec would go on reporting its end and take no more packets.
    avcodec_flush_buffers(Codec.get());
    SamplesThisPass = false;
    return true;
}

void TSoundDecoder::Impl::MakeResampler(int rate, int channels) {
    AVChannelLayout inLayout{};
    // Some files give only a channel count; the default layout for that count is used then.
    if (Frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&inLayout, Frame->ch_layout.nb_channels);
    else
        AvCheck(av_channel_layout_copy(&inLayout, &Frame->ch_layout), "Cannot read the channels");
    // A mono file is copied onto every channel afterwards, at its own level.
    const int made = inLayout.nb_channels == 1 ? 1 : channels;
    AVChannelLayout outLayout{};
    av_channel_layout_default(&outLayout, made);
    SwrContext* resampler = nullptr;
    const int result = swr_alloc_set_opts2(&resampler, &outLayout, AV_SAMPLE_FMT_FLT, rate,
                                           &inLayout, static_cast<AVSampleFormat>(Frame->format),
                                           Frame->sample_rate, 0, nullptr);
    // The layouts are released and the resampler is owned before either check can throw.
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    Resampler.reset(resampler);
    AvCheck(result, "Cannot convert the sound");
    AvCheck(swr_init(resampler), "Cannot convert the sound");
    InFormat = Frame->format;
    InRate = Frame->sample_rate;
    InChannels = Frame->ch_layout.nb_channels;
    OutRate = rate;
    OutChannels = channels;
    MadeChannels = made;
}

// Null data with a count of 0 is the flush: Frame describes no sound then, so the format
// comparison is skipped and the existing resampler is used.
void TSoundDecoder::Impl::Convert(std::vector<float>& out, const uint8_t** data, int count,
                                  int rate, int channels) {
    if (data &&
        (!Resampler || InFormat != Frame->format || InRate != Frame->sample_rate ||
         InChannels != Frame->ch_layout.nb_channels || OutRate != rate || OutChannels != channels))
        MakeResampler(rate, channels);
    // An upper bound per channel that includes samples held from earlier calls; swr_convert below
    // returns the true count.
    const int room = swr_get_out_samples(Resampler.get(), count);
    if (room <= 0)
        return;
    Converted.resize(static_cast<size_t>(room) * static_cast<size_t>(MadeChannels));
    auto* target = reinterpret_cast<uint8_t*>(Converted.data());
    const int made = swr_convert(Resampler.get(), &target, room, data, count);
    if (made < 0)
        throw std::runtime_error(AvError("Cannot convert the sound", made));
    const size_t samples = static_cast<size_t>(made) * static_cast<size_t>(MadeChannels);
    // A mono file for two output channels has MadeChannels 1 and copies 2, so samples a, b become
    // a, a, b, b. Otherwise both counts are equal and each sample goes out once.
    const size_t copies = static_cast<size_t>(OutChannels / MadeChannels);
    out.reserve(out.size() + samples * copies);
    for (size_t i = 0; i < samples; ++i)
        out.insert(out.end(), copies, Converted[i]);
}

TSoundDecoder::TSoundDecoder(const QString& path, const char* format, bool loop)
    : F(std::make_unique<Impl>(path, format, loop)) {}

TSoundDecoder::~TSoundDecoder() = default;

bool TSoundDecoder::Decode(std::vector<float>& out, int rate, int channels) {
    return F->Decode(out, rate, channels);
}

bool SoundFileDecodes(const QString& path, const char* format) {
    try {
        TSoundDecoder decoder(path, format, false);
        std::vector<float> samples;
        // A frame may convert to no samples at first, so decoding goes on until some arrive or the
        // file ends. Samples flushed by the last call count too.
        while (samples.empty() && decoder.Decode(samples, 44100, 2)) {
        }
        return !samples.empty();
    } catch (const std::exception&) {
        return false;
    }
}
