#include "imaging/LevelCorrectionLuminance.h"

#include "imaging/LevelCorrection.h"

#include <array>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#endif

namespace {

// The luminance in thousandths, 299 R + 587 G + 114 B, is exact in integers; only an exact half
// depends on how the products round in extended precision. For a given red and green at most one
// blue makes such a half, so one bit per (red, green) says whether that half rounds down.
class THalfDownBits {
public:
    THalfDownBits() {
        std::array<int, 1000> blueOfRest;
        blueOfRest.fill(-1);
        for (int b = 0; b < 256; ++b)
            blueOfRest[size_t(114 * b % 1000)] = b;
        for (int r = 0; r < 256; ++r)
            for (int g = 0; g < 256; ++g) {
                const int sum = 299 * r + 587 * g;
                const int b = blueOfRest[size_t(((500 - sum) % 1000 + 1000) % 1000)];
                if (b >= 0 && Luminance(r, g, b) == (sum + 114 * b) / 1000) {
                    const unsigned index = unsigned(r << 8 | g);
                    FBits[index >> 6] |= quint64(1) << (index & 63);
                }
            }
    }
    bool HalfDown(unsigned red, unsigned green) const {
        const unsigned index = red << 8 | green;
        return (FBits[index >> 6] >> (index & 63) & 1) != 0;
    }

private:
    std::array<quint64, 1024> FBits{};
};

const THalfDownBits& halfDownBits() {
    static const THalfDownBits bits;
    return bits;
}

void scalarLevels(const uchar* p, int count, const TPixelLayout& layout, uchar* levels) {
    const THalfDownBits& halves = halfDownBits();
    for (int i = 0; i < count; ++i, p += layout.Bytes) {
        const unsigned red = p[layout.Red];
        const unsigned green = p[layout.Green];
        const unsigned sum = 299 * red + 587 * green + 114 * unsigned(p[layout.Blue]) + 500;
        unsigned y = sum / 1000;
        if (sum == y * 1000 && halves.HalfDown(red, green)) [[unlikely]]
            --y;
        levels[i] = uchar(y);
    }
}

#if defined(__x86_64__) || defined(__i386__)

using TByteMask = std::array<char, 16>;

// Shuffle control that spreads four pixels from base on into 32-bit lanes of two 16-bit halves:
// the bytes at first and second within each pixel (second < 0: zero).
constexpr TByteMask pairMask(int bytes, int base, int first, int second) {
    constexpr char zero = static_cast<char>(-128);
    TByteMask mask{};
    for (int k = 0; k < 4; ++k) {
        const int pixel = base + k * bytes;
        mask[size_t(4 * k)] = char(pixel + first);
        mask[size_t(4 * k + 1)] = zero;
        mask[size_t(4 * k + 2)] = second < 0 ? zero : char(pixel + second);
        mask[size_t(4 * k + 3)] = zero;
    }
    return mask;
}

// Eight pixels per step. The weighted sum plus 500 is t; the level is t / 1000, taken as
// (t / 8) / 125 in 16-bit lanes (t / 8 < 32768, where the multiplier below is exact). Where t is
// a multiple of 1000 the luminance is an exact half and the bit table decides. Returns the number
// of pixels done.
template <int Bytes, int Blue, int Green, int Red>
__attribute__((target("ssse3"))) int ssse3Levels(const uchar* p, int count, uchar* levels) {
    // The second load holds pixels 4..7; for 3-byte pixels it starts in the middle of pixel 2 so
    // that it ends with pixel 7.
    constexpr int secondLoad = Bytes == 3 ? 8 : 16;
    constexpr int secondBase = 4 * Bytes - secondLoad;
    static constexpr TByteMask kGreenRed0 = pairMask(Bytes, 0, Green, Red);
    static constexpr TByteMask kBlue0 = pairMask(Bytes, 0, Blue, -1);
    static constexpr TByteMask kGreenRed1 = pairMask(Bytes, secondBase, Green, Red);
    static constexpr TByteMask kBlue1 = pairMask(Bytes, secondBase, Blue, -1);
    const __m128i greenRed0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kGreenRed0.data()));
    const __m128i blue0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kBlue0.data()));
    const __m128i greenRed1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kGreenRed1.data()));
    const __m128i blue1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kBlue1.data()));
    const __m128i greenRedWeights = _mm_setr_epi16(587, 299, 587, 299, 587, 299, 587, 299);
    const __m128i blueWeights = _mm_setr_epi16(114, 0, 114, 0, 114, 0, 114, 0);
    const __m128i half = _mm_set1_epi32(500);
    const __m128i seven = _mm_set1_epi32(7);
    const __m128i by125 = _mm_set1_epi16(static_cast<short>(33555)); // ceil(2^22 / 125)
    const __m128i n125 = _mm_set1_epi16(125);
    const __m128i zero = _mm_setzero_si128();
    const THalfDownBits& halves = halfDownBits();
    int i = 0;
    for (; i + 8 <= count; i += 8, p += 8 * Bytes) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + secondLoad));
        const __m128i t0 = _mm_add_epi32(
            _mm_add_epi32(_mm_madd_epi16(_mm_shuffle_epi8(a, greenRed0), greenRedWeights),
                          _mm_madd_epi16(_mm_shuffle_epi8(a, blue0), blueWeights)),
            half);
        const __m128i t1 = _mm_add_epi32(
            _mm_add_epi32(_mm_madd_epi16(_mm_shuffle_epi8(b, greenRed1), greenRedWeights),
                          _mm_madd_epi16(_mm_shuffle_epi8(b, blue1), blueWeights)),
            half);
        const __m128i eighths = _mm_packs_epi32(_mm_srli_epi32(t0, 3), _mm_srli_epi32(t1, 3));
        const __m128i y = _mm_srli_epi16(_mm_mulhi_epu16(eighths, by125), 6);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(levels + i), _mm_packus_epi16(y, y));
        const __m128i whole = _mm_and_si128(
            _mm_cmpeq_epi16(_mm_packs_epi32(_mm_and_si128(t0, seven), _mm_and_si128(t1, seven)),
                            zero),
            _mm_cmpeq_epi16(_mm_mullo_epi16(y, n125), eighths));
        if (const int found = _mm_movemask_epi8(whole); found != 0) [[unlikely]] {
            for (int k = 0; k < 8; ++k) {
                const uchar* pixel = p + k * Bytes;
                if ((found >> (2 * k) & 1) != 0 && halves.HalfDown(pixel[Red], pixel[Green]))
                    --levels[i + k];
            }
        }
    }
    return i;
}

bool hasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

#endif

} // namespace

void LuminanceLevels(const uchar* pixels, int count, const TPixelLayout& layout, uchar* levels) {
    int done = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (hasSsse3()) {
        if (layout == TPixelLayout{3, 0, 1, 2})
            done = ssse3Levels<3, 0, 1, 2>(pixels, count, levels);
        else if (layout == TPixelLayout{3, 2, 1, 0})
            done = ssse3Levels<3, 2, 1, 0>(pixels, count, levels);
        else if (layout == TPixelLayout{4, 0, 1, 2})
            done = ssse3Levels<4, 0, 1, 2>(pixels, count, levels);
    }
#endif
    scalarLevels(pixels + done * layout.Bytes, count - done, layout, levels + done);
}
