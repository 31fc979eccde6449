/*
 * Works out a picture's middle pixel column and its two means from JPEG coefficients.
 * ReadPictureSlice has the data parsed and branches on the status: fromCoefficients runs the
 * inverse DCT on the blocks around the column and averages the DC values, fromFullDecode walks
 * over the decoded pixels, and damaged data give the error alone. The column's arithmetic follows
 * libjpeg step by step, so a changed constant, rounding term or order of shifts changes the
 * pixels.
 */
#include "summary/PictureSlice.h"

#include "imaging/JpegCodec.h"
#include "summary/PictureSliceCoefficients.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// libjpeg's accurate integer IDCT (jpeg_idct_islow), to the bit: its constants are the cosines
// scaled by 2^13, its first pass keeps 2 extra bits.
constexpr int kConstBits = 13;
constexpr int kPass1Bits = 2;
constexpr qint64 kFix0_298631336 = 2446;
constexpr qint64 kFix0_390180644 = 3196;
constexpr qint64 kFix0_541196100 = 4433;
constexpr qint64 kFix0_765366865 = 6270;
constexpr qint64 kFix0_899976223 = 7373;
constexpr qint64 kFix1_175875602 = 9633;
constexpr qint64 kFix1_501321110 = 12299;
constexpr qint64 kFix1_847759065 = 15137;
constexpr qint64 kFix1_961570560 = 16069;
constexpr qint64 kFix2_053119869 = 16819;
constexpr qint64 kFix2_562915447 = 20995;
constexpr qint64 kFix3_072711026 = 25172;

// Divides by 2^bits, rounding to nearest with halves going up: with 2 bits, 6 gives 8 >> 2 = 2 and
// -6 gives -4 >> 2 = -1. bits must be at least 1, or the shift for the rounding term is negative.
constexpr qint64 descale(qint64 value, int bits) {
    return (value + (qint64(1) << (bits - 1))) >> bits;
}

// One 8-point pass over in[0], in[Step], ... in[7 * Step], before descaling.
template <int Step>
[[gnu::always_inline]] inline std::array<qint64, 8> islowPass(const qint64* in) {
    // Even inputs first: they give tmp10 to tmp13, scaled by 2^13 like the constants.
    qint64 z2 = in[2 * Step];
    qint64 z3 = in[6 * Step];
    qint64 z1 = (z2 + z3) * kFix0_541196100;
    qint64 tmp2 = z1 - z3 * kFix1_847759065;
    qint64 tmp3 = z1 + z2 * kFix0_765366865;
    qint64 tmp0 = (in[0] + in[4 * Step]) * (qint64(1) << kConstBits);
    qint64 tmp1 = (in[0] - in[4 * Step]) * (qint64(1) << kConstBits);
    const qint64 tmp10 = tmp0 + tmp3;
    const qint64 tmp13 = tmp0 - tmp3;
    const qint64 tmp11 = tmp1 + tmp2;
    const qint64 tmp12 = tmp1 - tmp2;

    // The odd inputs, which end up in tmp0 to tmp3 at the same scale.
    tmp0 = in[7 * Step];
    tmp1 = in[5 * Step];
    tmp2 = in[3 * Step];
    tmp3 = in[1 * Step];
    z1 = tmp0 + tmp3;
    z2 = tmp1 + tmp2;
    z3 = tmp0 + tmp2;
    qint64 z4 = tmp1 + tmp3;
    const qint64 z5 = (z3 + z4) * kFix1_175875602;
    tmp0 *= kFix0_298631336;
    tmp1 *= kFix2_053119869;
    tmp2 *= kFix3_072711026;
    tmp3 *= kFix1_501321110;
    z1 *= -kFix0_899976223;
    z2 *= -kFix2_562915447;
    z3 = z3 * -kFix1_961570560 + z5;
    z4 = z4 * -kFix0_390180644 + z5;
    tmp0 += z1 + z3;
    tmp1 += z2 + z4;
    tmp2 += z2 + z3;
    tmp3 += z1 + z4;
    // Outputs k and 7 - k share one even and one odd part, once added and once subtracted, so the
    // order of this list matters.
    return {tmp10 + tmp3, tmp11 + tmp2, tmp12 + tmp1, tmp13 + tmp0,
            tmp13 - tmp0, tmp12 - tmp1, tmp11 - tmp2, tmp10 - tmp3};
}

// libjpeg's table after the IDCT: the value plus 128, clamped, its index taken modulo 1024.
uchar idctLimit(qint64 value) {
    // The value is centred on 0. 100 gives 228 and 200 gives 255; -5 becomes 1019 and gives 123,
    // -200 becomes 824 and gives 0. Beyond -512..511 it wraps: 600 gives 0, not 255.
    const int k = int(value & 1023);
    if (k < 128)
        return uchar(k + 128);
    if (k < 512)
        return 255;
    if (k < 896)
        return 0;
    return uchar(k - 896);
}

// Two sample columns of one block (the same one twice when only one is wanted).
using TBlockColumns = std::array<std::array<uchar, 8>, 2>;

// The first pass runs down the eight columns into work, the second along each row, of which two
// outputs are kept. Both entries of wanted must be 0..7.
TBlockColumns islowColumns(const TCoefficientBlock& coefficients,
                           const std::array<quint16, 64>& quant, std::array<int, 2> wanted) {
    std::array<qint64, 64> work;
    for (int x = 0; x < 8; ++x) {
        const qint16* in = coefficients.data() + x;
        // Most columns of a camera picture's block hold only their first coefficient; the full
        // pass gives the same for them. libjpeg multiplies by the quantizer as a 16-bit signed
        // number.
        if ((in[8] | in[16] | in[24] | in[32] | in[40] | in[48] | in[56]) == 0) {
            // A first coefficient of 5 with quantizer 16 is 80; the full pass would descale 80 *
            // 8192 by 11 bits to 320, which is the 80 * 4 stored here.
            const qint64 dc = qint64(in[0]) * qint16(quant[size_t(x)]) * (1 << kPass1Bits);
            for (int y = 0; y < 8; ++y)
                work[size_t(y * 8 + x)] = dc;
            continue;
        }
        std::array<qint64, 8> column;
        for (int y = 0; y < 8; ++y)
            column[size_t(y)] = qint64(in[y * 8]) * qint16(quant[size_t(y * 8 + x)]);
        const std::array<qint64, 8> out = islowPass<1>(column.data());
        for (int y = 0; y < 8; ++y)
            work[size_t(y * 8 + x)] = qint32(descale(out[size_t(y)], kConstBits - kPass1Bits));
    }
    TBlockColumns samples;
    for (int y = 0; y < 8; ++y) {
        const std::array<qint64, 8> out = islowPass<1>(work.data() + y * 8);
        // The shift of 18 takes off 13 bits of the constants, 2 of the first pass and 3 for the
        // factor 8 that the two passes leave. A work row of 320 and seven zeros gives 320 * 8192
        // >> 18 = 10, so sample 138.
        for (size_t i = 0; i < 2; ++i)
            samples[i][size_t(y)] =
                idctLimit(descale(out[size_t(wanted[i])], kConstBits + kPass1Bits + 3));
    }
    return samples;
}

// One component's samples of the picture column, one per picture row, brought to full size as
// libjpeg does it.
std::vector<int> componentColumn(const TSliceComponent& component, int maxHSamp, int maxVSamp,
                                 int x, int height) {
    // Near and Far are columns in the component's own samples. At half width x = 5 gives 2 and 3;
    // without blending across, both are the same.
    const TSourceColumns source = SourceColumns(component, maxHSamp, maxVSamp, x);
    const size_t rows = size_t(component.HeightInBlocks) * 8;
    std::vector<uchar> nearSamples(rows);
    std::vector<uchar> farSamples(rows);
    for (int by = 0; by < component.HeightInBlocks; ++by)
        for (int k = 0; k < component.KeptColumns; ++k) {
            const int blockColumn = component.FirstKept + k;
            // The two columns can lie in different blocks: at half width x = 16 gives near 8 in
            // block 1 and far 7 in block 0, and each block then fills just one of the buffers.
            const bool near = blockColumn == source.Near / 8;
            const bool far = blockColumn == source.Far / 8;
            if (!near && !far)
                continue;
            const TBlockColumns samples =
                islowColumns(component.Kept[size_t(by * component.KeptColumns + k)],
                             component.Quant, {source.Near % 8, source.Far % 8});
            if (near)
                std::copy(samples[0].begin(), samples[0].end(), nearSamples.begin() + by * 8);
            if (far)
                std::copy(samples[1].begin(), samples[1].end(), farSamples.begin() + by * 8);
        }
    // The row the vertical triangle filter blends in: the one above for the upper of two picture
    // rows, the one below for the lower; at the edges the edge row itself.
    const auto otherRow = [&component](int y) {
        // Picture row 4 lies in sample row 2 and blends with row 1, row 5 with row 3. The limit is
        // SampleHeight and not the buffer's length, because the last block may hold padding rows
        // below the picture.
        const int row = y / 2;
        return size_t(std::clamp(y % 2 == 0 ? row - 1 : row + 1, 0, component.SampleHeight - 1));
    };
    const int down = maxVSamp / component.VSamp;
    // The bias changes from column to column so that halves do not all round the same way: near 10
    // and far 12 make 42, which gives 43 >> 2 = 10 in an even column and 44 >> 2 = 11 in an odd
    // one.
    const int rounding = x % 2 == 0 ? 1 : 2;
    const TUpsampling upsampling = UpsamplingOf(component, maxHSamp, maxVSamp);
    std::vector<int> values(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const size_t row = size_t(y / down);
        int value = 0;
        switch (upsampling) {
        case TUpsampling::None:
        case TUpsampling::Repeat:
            // Repetition needs no step of its own: down has already mapped the row, and
            // source.Near the column.
            value = nearSamples[row];
            break;
        case TUpsampling::TriangleAcross:
            value = (3 * nearSamples[row] + farSamples[row] + rounding) >> 2;
            break;
        case TUpsampling::TriangleDown:
            value = (3 * nearSamples[row] + nearSamples[otherRow(y)] + (y % 2 == 0 ? 1 : 2)) >> 2;
            break;
        case TUpsampling::TriangleBoth: {
            // The sums stay unrounded at four times their size, so that there is one rounding at
            // the end. Near 100 over 60 gives 360, far 20 over 20 gives 80; 1080 + 80 is 72.5
            // sixteenths, which becomes 73 in an even column and 72 in an odd one.
            const int nearSum = 3 * nearSamples[row] + nearSamples[otherRow(y)];
            const int farSum = 3 * farSamples[row] + farSamples[otherRow(y)];
            value = (3 * nearSum + farSum + (x % 2 == 0 ? 8 : 7)) >> 4;
            break;
        }
        }
        values[size_t(y)] = value;
    }
    return values;
}

// libjpeg's YCbCr to RGB: the products in 16-bit fixed point, rounded as its tables are.
constexpr int kScaleBits = 16;
constexpr int kOneHalf = 1 << (kScaleBits - 1);
// Adding 0.5 rounds to nearest for positive values only, so negative factors are written as
// -fix(...), not fix(-...).
constexpr int fix(double value) {
    return int(value * (1 << kScaleBits) + 0.5);
}

uchar clampSample(int value) {
    return uchar(std::clamp(value, 0, 255));
}

QImage columnImage(const TSliceCoefficients& in) {
    const int x = MiddleColumn(in.Width);
    QImage column(1, in.Height, QImage::Format_RGB888);
    // Null when the pixels could not be allocated; fromCoefficients turns that into the slice's
    // error.
    if (column.isNull())
        return column;
    std::vector<std::vector<int>> components;
    for (const TSliceComponent& component : in.Components)
        components.push_back(componentColumn(component, in.MaxHSamp, in.MaxVSamp, x, in.Height));
    for (int y = 0; y < in.Height; ++y) {
        uchar* pixel = column.scanLine(y);
        const int luma = components[0][size_t(y)];
        if (components.size() == 1) {
            pixel[0] = pixel[1] = pixel[2] = uchar(luma);
            continue;
        }
        const int cb = components[1][size_t(y)] - 128;
        const int cr = components[2][size_t(y)] - 128;
        // A Cr sample of 178 is 50 above the centre: 91881 * 50 plus the half, shifted by 16, adds
        // 70 to the luma.
        pixel[0] = clampSample(luma + ((fix(1.40200) * cr + kOneHalf) >> kScaleBits));
        // Both products are summed before the shift and share one rounding term, so green is
        // rounded once.
        pixel[1] =
            clampSample(luma + ((-fix(0.34414) * cb + kOneHalf - fix(0.71414) * cr) >> kScaleBits));
        pixel[2] = clampSample(luma + ((fix(1.77200) * cb + kOneHalf) >> kScaleBits));
    }
    return column;
}

struct TMeans {
    double Brightness = 0;
    double RedExcess = 0;
};

double luminance(double red, double green, double blue) {
    return 0.299 * red + 0.587 * green + 0.114 * blue;
}

// A pixel with little red counts as 0, so it cannot cancel the glow elsewhere in the mean. (200,
// 100, 60) gives 120.
double redExcess(double red, double green, double blue) {
    return std::max(0.0, red - (green + blue) / 2);
}

// The block means are worked out in integers: 8 times the mean from the DC, the colour factors
// in 1/16384. Integer sums keep the loop short, and the error stays below 0.01 of a level.
constexpr int kMeanBits = 14;
// Rounds to nearest on both sides of zero. The brightness factors become 4899, 9617 and 1868,
// together exactly 16384, so equal r, g and b keep their value.
constexpr qint64 meanFactor(double value) {
    return qint64(value * (1 << kMeanBits) + (value < 0 ? -0.5 : 0.5));
}
constexpr qint64 kFullScale = qint64(255 * 8) << kMeanBits;

qint64 clampMean(qint64 value) {
    return value < 0 ? 0 : value > kFullScale ? kFullScale : value;
}

// The blocks of the first component cover the picture pixel for pixel; each takes the chroma of
// the chroma block it lies in.
TMeans blockMeans(const TSliceCoefficients& in) {
    const TSliceComponent& luma = in.Components[0];
    const int columns = luma.WidthInBlocks;
    const bool grey = in.Components.size() == 1;
    // A grey picture has no chroma; the references then point at the luminance just to be valid,
    // and the loop leaves before it uses their values.
    const TSliceComponent& cb = in.Components[grey ? 0 : 1];
    const TSliceComponent& cr = in.Components[grey ? 0 : 2];
    // The chroma block column of each luminance block column, and the block's pixel columns.
    std::vector<int> cbColumn(static_cast<size_t>(columns));
    std::vector<int> crColumn(static_cast<size_t>(columns));
    std::vector<qint64> width(static_cast<size_t>(columns));
    for (int bx = 0; bx < columns; ++bx) {
        // With chroma at half width, luminance block 5 takes chroma block 5 * 1 / 2 = 2.
        cbColumn[size_t(bx)] = bx * cb.HSamp / in.MaxHSamp;
        crColumn[size_t(bx)] = bx * cr.HSamp / in.MaxHSamp;
        // The last block may stick out of the picture: at a width of 100 the thirteenth counts 100
        // - 96 = 4 columns.
        width[size_t(bx)] = std::min(8, in.Width - bx * 8);
    }
    const qint64 lumaQuant = luma.Quant[0];
    const qint64 cbQuant = cb.Quant[0];
    const qint64 crQuant = cr.Quant[0];
    qint64 brightness = 0;
    qint64 red = 0;
    for (int by = 0; by < luma.HeightInBlocks; ++by) {
        const qint16* lumaDc = luma.Dc.data() + size_t(by) * size_t(columns);
        const qint16* cbDc =
            cb.Dc.data() + size_t(by * cb.VSamp / in.MaxVSamp) * size_t(cb.WidthInBlocks);
        const qint16* crDc =
            cr.Dc.data() + size_t(by * cr.VSamp / in.MaxVSamp) * size_t(cr.WidthInBlocks);
        qint64 rowBrightness = 0;
        qint64 rowRed = 0;
        for (size_t bx = 0; bx < size_t(columns); ++bx) {
            // The dequantized DC is 8 times the block's mean around 0, and 128 * 8 undoes the
            // level shift: 160 + 1024 = 1184 stands for a mean of 148.
            const qint64 y = (lumaDc[bx] * lumaQuant + 128 * 8) << kMeanBits;
            if (grey) {
                rowBrightness += width[bx] * clampMean(y);
                continue;
            }
            const qint64 u = cbDc[cbColumn[bx]] * cbQuant;
            const qint64 v = crDc[crColumn[bx]] * crQuant;
            // Chroma has no level shift to undo, and its factors bring it to the scale of y.
            // Clamping comes before brightness and excess are taken, as a decoded pixel would be
            // clamped.
            const qint64 r = clampMean(y + meanFactor(1.402) * v);
            const qint64 g = clampMean(y - meanFactor(0.344136) * u - meanFactor(0.714136) * v);
            const qint64 b = clampMean(y + meanFactor(1.772) * u);
            rowBrightness +=
                width[bx] *
                ((meanFactor(0.299) * r + meanFactor(0.587) * g + meanFactor(0.114) * b) >>
                 kMeanBits);
            const qint64 excess = r - (g + b) / 2;
            rowRed += width[bx] * (excess > 0 ? excess : 0);
        }
        const qint64 rows = std::min(8, in.Height - by * 8);
        brightness += rows * rowBrightness;
        red += rows * rowRed;
    }
    // Takes off the factor 8 and the 14 bits. The weights add up to Width across and Height down,
    // so the rest is a division by the number of pixels.
    const double scale = 8.0 * (1 << kMeanBits) * double(in.Width) * in.Height;
    return {double(brightness) / scale, double(red) / scale};
}

TPictureSlice fromCoefficients(const TSliceCoefficients& in) {
    TPictureSlice slice;
    slice.Column = columnImage(in);
    if (slice.Column.isNull()) {
        slice.Error = QStringLiteral("Out of memory for a column of %1 pixels").arg(in.Height);
        return slice;
    }
    // Set only once the column exists, so that a failed slice carries nothing but its error.
    slice.Size = QSize(in.Width, in.Height);
    const TMeans means = blockMeans(in);
    slice.MeanBrightness = means.Brightness;
    slice.MeanRedExcess = means.RedExcess;
    return slice;
}

TPictureSlice fromFullDecode(const uchar* data, size_t size) {
    TPictureSlice slice;
    TJpegDecodeResult decoded = DecodeJpeg(data, size);
    if (!decoded.ok()) {
        slice.Error = decoded.Error;
        return slice;
    }
    const QImage& picture = decoded.Picture; // Format_BGR888
    slice.Size = picture.size();
    // The conversion swaps blue and red, so that the column has the same byte order as the one
    // from columnImage.
    slice.Column = picture.copy(MiddleColumn(picture.width()), 0, 1, picture.height())
                       .convertToFormat(QImage::Format_RGB888);
    double brightness = 0;
    double red = 0;
    for (int y = 0; y < picture.height(); ++y) {
        // Fetched anew for each row, since QImage pads its rows to whole 32-bit words.
        const uchar* pixel = picture.constScanLine(y);
        for (int x = 0; x < picture.width(); ++x, pixel += 3) {
            brightness += luminance(pixel[2], pixel[1], pixel[0]);
            // Taken pixel by pixel, so colour noise within a block adds to this mean, unlike in
            // blockMeans.
            red += redExcess(pixel[2], pixel[1], pixel[0]);
        }
    }
    const double pixels = double(picture.width()) * picture.height();
    slice.MeanBrightness = brightness / pixels;
    slice.MeanRedExcess = red / pixels;
    return slice;
}

} // namespace

TPictureSlice ReadPictureSlice(const QByteArray& jpeg) {
    return ReadPictureSlice(reinterpret_cast<const uchar*>(jpeg.constData()), size_t(jpeg.size()));
}

TPictureSlice ReadPictureSlice(const uchar* data, size_t size) {
    const TSliceCoefficients coefficients = ReadSliceCoefficients(data, size);
    // The full decode starts over from the same bytes, so data must stay valid until this returns.
    switch (coefficients.Status) {
    case TSliceRead::Ok:
        return fromCoefficients(coefficients);
    case TSliceRead::Unsupported:
        return fromFullDecode(data, size);
    case TSliceRead::Damaged:
        break;
    }
    TPictureSlice slice;
    slice.Error = coefficients.Error;
    return slice;
}
