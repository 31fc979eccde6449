#pragma once
// Encodes mono samples into a sound file with one of FFmpeg's encoders: the alert tone of the
// program and the sound files of the tests.
#include <string>
#include <vector>

// samples: mono, -1 to 1, at rate. format names the muxer ("wav", "mp3", "asf"), codec the
// encoder ("pcm_s16le", "libmp3lame", "wmav2"). False with the reason in error.
bool WriteSoundFile(const std::string& path, const char* format, const char* codec,
                    const std::vector<float>& samples, int rate, std::string& error);
