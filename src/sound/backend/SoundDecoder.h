#pragma once
// Decoding one sound file with FFmpeg into interleaved float samples at the rate and channel
// count the output asks for.
#include <QString>
#include <memory>
#include <vector>

class TSoundDecoder {
public:
    // Opens path with the demuxer named format ("wav", "mp3", "asf") and readies the decoder of
    // its first audio stream. Local files only. Throws std::runtime_error.
    TSoundDecoder(const QString& path, const char* format, bool loop);
    ~TSoundDecoder();
    TSoundDecoder(const TSoundDecoder&) = delete;
    TSoundDecoder& operator=(const TSoundDecoder&) = delete;

    // Appends the samples of the next decoded frame, resampled to rate and channels (at least
    // one call's worth may be empty). False once the file has ended; with loop set the file
    // starts over instead, unless a whole pass gave no sample. Throws std::runtime_error.
    bool Decode(std::vector<float>& out, int rate, int channels);

private:
    struct Impl;
    std::unique_ptr<Impl> F;
};

// True when path opens with the demuxer format and its first audio frame decodes.
bool SoundFileDecodes(const QString& path, const char* format);
