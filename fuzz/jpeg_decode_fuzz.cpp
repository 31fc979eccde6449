// Any bytes as a downloaded picture: decode at full and reduced size, then run the level
// correction steps on whatever size came out.
#include "imaging/JpegCodec.h"
#include "imaging/LevelCorrection.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int scale = size > 0 ? 1 << (data[0] % 4) : 1;
    TJpegDecodeResult decoded = DecodeJpeg(data, size, scale);
    if (!decoded.ok())
        return 0;
    try {
        TLevelHistogram histogram = LuminanceHistogram(decoded.Picture);
        NormalizeHistogram(histogram);
        ApplyLevelTable(decoded.Picture, decoded.Picture, StretchTable(AutoLevelBounds(histogram)));
    } catch (const ELevelError&) {
        // Too few rows: the steps say so instead of reading past the picture.
    }
    return 0;
}
