// Makes the program's alert sound Beep.wma: make-beep <output file>. Two rising chimes played
// twice, synthesised here and encoded as WMA (wmav2).
#include "SoundFileWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
constexpr int Rate = 44100;
constexpr double Pi = 3.14159265358979323846;

// One chime: a tone with its octave, a short attack and an exponential fade.
void AddChime(std::vector<float>& samples, double frequency, double seconds) {
    const int count = static_cast<int>(seconds * Rate);
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double attack = std::min(1.0, t / 0.004);
        const double envelope = attack * std::exp(-t * 5.0);
        const double wave =
            0.8 * std::sin(2 * Pi * frequency * t) + 0.2 * std::sin(2 * Pi * 2 * frequency * t);
        samples.push_back(static_cast<float>(0.7 * envelope * wave));
    }
}

void AddSilence(std::vector<float>& samples, double seconds) {
    samples.insert(samples.end(), static_cast<size_t>(seconds * Rate), 0.0f);
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-beep <output file>\n");
        return 2;
    }
    std::vector<float> samples;
    for (int round = 0; round < 2; ++round) {
        AddChime(samples, 880.0, 0.22);
        AddChime(samples, 1318.5, 0.38);
        AddSilence(samples, 0.12);
    }
    std::string error;
    if (!WriteSoundFile(argv[1], "asf", "wmav2", samples, Rate, error)) {
        std::fprintf(stderr, "make-beep: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
