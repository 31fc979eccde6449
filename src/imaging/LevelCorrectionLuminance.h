#pragma once
// The inner loop of the level histogram: the luminance level of every pixel of a run.
#include <QtGlobal>

// Pixel size and the byte offsets of blue, green and red within a pixel.
struct TPixelLayout {
    int Bytes;
    int Blue;
    int Green;
    int Red;
    bool operator==(const TPixelLayout&) const = default;
};

// Writes Luminance() of each of the count pixels from pixels on into levels[0..count). Reads
// no byte beyond the last pixel.
void LuminanceLevels(const uchar* pixels, int count, const TPixelLayout& layout, uchar* levels);
