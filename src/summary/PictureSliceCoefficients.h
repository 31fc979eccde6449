#pragma once
// The DCT coefficients a picture slice is made from: the DC of every block, for the means, and all
// coefficients of the block columns that hold the middle pixel column, for its pixels.
//
// A baseline file with one interleaved scan, which is what cameras send, is read by a scan of our
// own over its entropy-coded data: it parses every coefficient but stores only those, which makes
// it several times cheaper than libjpeg's entropy decoder filling the whole coefficient array. It
// gives up on anything it does not expect, damaged data included, and libjpeg's
// jpeg_read_coefficients then reads the file (also progressive files, arithmetic coding and
// separate scans per component), so that both routes agree with libjpeg's own decoding.
#include <QString>
#include <QtGlobal>
#include <array>
#include <cstddef>
#include <vector>

// Quantized coefficients of one 8 x 8 block in natural (row by row) order.
using TCoefficientBlock = std::array<qint16, 64>;

struct TSliceComponent {
    int HSamp = 1;
    int VSamp = 1;
    // Blocks that hold samples of the picture (libjpeg's width_in_blocks, height_in_blocks).
    int WidthInBlocks = 0;
    int HeightInBlocks = 0;
    // Samples of the picture in this component (libjpeg's downsampled_width, downsampled_height).
    int SampleWidth = 0;
    int SampleHeight = 0;
    std::array<quint16, 64> Quant{}; // natural order
    std::vector<qint16> Dc;          // WidthInBlocks x HeightInBlocks, row by row
    int FirstKept = 0;               // the block columns whose coefficients are all kept
    int KeptColumns = 0;
    std::vector<TCoefficientBlock> Kept; // HeightInBlocks x KeptColumns, row by row
    bool operator==(const TSliceComponent&) const = default;
};

enum class TSliceRoute { Scan, Libjpeg };

enum class TSliceRead {
    Ok,
    Damaged,     // Error says why
    Unsupported, // readable, but not as YCbCr or greyscale with whole sampling ratios
};

struct TSliceCoefficients {
    TSliceRead Status = TSliceRead::Damaged;
    QString Error;
    TSliceRoute Route = TSliceRoute::Scan;
    int Width = 0;
    int Height = 0;
    int MaxHSamp = 1;
    int MaxVSamp = 1;
    // Y (or grey alone), Cb, Cr. The first has the largest sampling factors.
    std::vector<TSliceComponent> Components;
};

// The column of picture pixels a slice shows.
constexpr int MiddleColumn(int pictureWidth) {
    return pictureWidth / 2;
}

// How libjpeg, with its defaults, brings a component to full size: not at all, by repeating
// samples, or by its triangle filter (3/4 of the nearer sample, 1/4 of the farther) across, down
// or both for the 2:1 ratios.
enum class TUpsampling { None, Repeat, TriangleAcross, TriangleDown, TriangleBoth };
TUpsampling UpsamplingOf(const TSliceComponent& component, int maxHSamp, int maxVSamp);

// The component's sample columns that picture column x is made from: the one it lies in and the
// one the triangle filter blends in (the same when there is none).
struct TSourceColumns {
    int Near = 0;
    int Far = 0;
};
TSourceColumns SourceColumns(const TSliceComponent& component, int maxHSamp, int maxVSamp, int x);

// Never throws. route Libjpeg skips the own scan, to compare the two.
TSliceCoefficients ReadSliceCoefficients(const uchar* data, size_t size,
                                         TSliceRoute route = TSliceRoute::Scan);
