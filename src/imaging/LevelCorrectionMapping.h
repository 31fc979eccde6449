#pragma once
// Applying one level table to runs of bytes. A table that is linear between two bounds, as
// StretchTable makes them, is computed sixteen bytes at a time instead of looked up.
#include "imaging/LevelCorrection.h"

class TLevelMapper {
public:
    explicit TLevelMapper(const TLevelTable& table);

    // Every byte of in[0..count) through the table into out (out may be in).
    void MapBytes(const uchar* in, uchar* out, int count) const;
    // The first three bytes of each of the 4-byte pixels through the table into out (out may be
    // in); the fourth byte of each pixel in out stays as it is.
    void MapColourBytes(const uchar* in, uchar* out, int pixels) const;

private:
    // The computed form: x = clamp(i, Low, High) - Low, then (x * 256 * Factor / 65536) >> Shift,
    // at most 255, as 16-bit vector lanes work it out.
    int linearValue(int i) const;

    TLevelTable FTable;
    bool FLinear = false;
    int FLow = 0;
    int FHigh = 0;
    int FFactor = 0;
    int FShift = 0;
};
