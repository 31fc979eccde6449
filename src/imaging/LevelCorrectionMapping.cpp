/*
 * Maps bytes through a level table, using SSE2 arithmetic where a multiply and shift reproduce the
 * table exactly. The constructor looks for such a factor and shift and sets FLinear only after
 * linearValue has matched all 256 entries. MapBytes and MapColourBytes then build a TLinearVector
 * from the stored numbers for whole blocks, and look up the remaining bytes in FTable. linearValue
 * and TLinearVector::Map must therefore stay the same calculation, or blocks and remainders would
 * differ.
 */
#include "imaging/LevelCorrectionMapping.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

TLevelMapper::TLevelMapper(const TLevelTable& table) : FTable(table) {
    // The bounds as the table shows them: the last of the leading zeros and the first 255. The
    // factor and shift that divide by their distance are searched and then checked against
    // every entry, so any table that does not match keeps being looked up.
    if (table[0] != 0)
        return;
    FLow = 0;
    while (FLow < 255 && table[size_t(FLow) + 1] == 0)
        ++FLow;
    FHigh = FLow + 1;
    while (FHigh <= 255 && table[size_t(FHigh)] != 255)
        ++FHigh;
    // No 255 follows the zeros, so there is no upper bound to compute from. An all-zero table ends
    // here too, with FLow 255 and FHigh 256, before anything indexes past the table.
    if (FHigh > 255)
        return;
    const int span = FHigh - FLow;
    for (FShift = 0; FShift < 16; ++FShift) {
        const qint64 nearest = (qint64(1) << (16 + FShift)) / span;
        // The quotient is cut, so the next factor up is tried as well. For a span of 96 at shift
        // 0, factor 682 turns x = 3 into 7 where StretchTable gives 8; 683 matches.
        for (const qint64 factor : {nearest, nearest + 1}) {
            // Keeps the factor within a 16-bit lane. A span of 1 asks for 65536 and gets 65535,
            // which still yields 256 * 65535 >> 16 = 255.
            FFactor = int(std::min<qint64>(factor, 65535));
            int i = 0;
            while (i < 256 && linearValue(i) == table[size_t(i)])
                ++i;
            if (i == 256) {
                FLinear = true;
                return;
            }
        }
    }
}

int TLevelMapper::linearValue(int i) const {
    const int x = std::max(0, std::min(i, FHigh) - FLow);
    // Unsigned because the product can reach 65280 * 65535, which fits 32 bits only without a
    // sign.
    const int q = int((unsigned(x) << 8) * unsigned(FFactor) >> 16) >> FShift;
    return q > 32767 ? 0 : std::min(q, 255); // the signed saturation of the packing step
}

#if defined(__SSE2__)
namespace {

struct TLinearVector {
    __m128i High;
    __m128i Low;
    __m128i Factor;
    __m128i Shift;

    static TLinearVector For(int high, int low, int factor, int shift) {
        return {_mm_set1_epi8(static_cast<char>(high)), _mm_set1_epi8(static_cast<char>(low)),
                _mm_set1_epi16(static_cast<short>(factor)), _mm_cvtsi32_si128(shift)};
    }

    __m128i Map(__m128i bytes) const {
        const __m128i zero = _mm_setzero_si128();
        // The saturating subtraction turns bytes below Low into 0, as the max with 0 does in
        // linearValue.
        const __m128i x = _mm_subs_epu8(_mm_min_epu8(bytes, High), Low);
        // x in the high byte of a 16-bit lane is x * 256.
        const __m128i low =
            _mm_srl_epi16(_mm_mulhi_epu16(_mm_unpacklo_epi8(zero, x), Factor), Shift);
        const __m128i high =
            _mm_srl_epi16(_mm_mulhi_epu16(_mm_unpackhi_epi8(zero, x), Factor), Shift);
        return _mm_packus_epi16(low, high);
    }
};

} // namespace
#endif

void TLevelMapper::MapBytes(const uchar* in, uchar* out, int count) const {
    int i = 0;
#if defined(__SSE2__)
    if (FLinear) {
        const TLinearVector map = TLinearVector::For(FHigh, FLow, FFactor, FShift);
        for (; i + 16 <= count; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), map.Map(v));
        }
    }
#endif
    // Handles the last bytes short of a block, or the whole run when the table is not linear or
    // SSE2 is absent.
    for (; i < count; ++i)
        out[i] = FTable[in[i]];
}

void TLevelMapper::MapColourBytes(const uchar* in, uchar* out, int pixels) const {
    int i = 0;
#if defined(__SSE2__)
    if (FLinear) {
        const TLinearVector map = TLinearVector::For(FHigh, FLow, FFactor, FShift);
        const __m128i fourth = _mm_set1_epi32(static_cast<int>(0xff000000u));
        for (; i + 4 <= pixels; i += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * i));
            __m128i* target = reinterpret_cast<__m128i*>(out + 4 * i);
            // The store covers whole pixels, so the fourth bytes already in out are read first and
            // merged back in.
            const __m128i kept = _mm_and_si128(_mm_loadu_si128(target), fourth);
            _mm_storeu_si128(target, _mm_or_si128(_mm_andnot_si128(fourth, map.Map(v)), kept));
        }
    }
#endif
    for (; i < pixels; ++i)
        for (int c = 0; c < 3; ++c)
            out[4 * i + c] = FTable[in[4 * i + c]];
}
