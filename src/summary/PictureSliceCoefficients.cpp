#include "summary/PictureSliceCoefficients.h"

// libjpeg reports errors by longjmp. The functions below that call setjmp hold only plain C data
// themselves and write into storage their callers made beforehand, so the jump skips no
// destructor.
#include "imaging/JpegCodec.h"
#include "imaging/JpegErrorManager.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

// Position in the natural order of the k-th coefficient in zigzag order.
constexpr std::array<quint8, 64> kNaturalOrder = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

struct TCoefficientState {
    jpeg_decompress_struct Info{};
    TJpegErrorManager Err{};
    jpeg_progress_mgr Progress{};
    jvirt_barray_ptr* Arrays = nullptr;
    ~TCoefficientState() { jpeg_destroy_decompress(&Info); }
};

bool readSliceHeader(TCoefficientState& s, const uchar* data, size_t size) {
    InitJpegErrorManager(s.Err);
    s.Info.err = &s.Err.Base;
    if (setjmp(s.Err.Jump))
        return false;
    jpeg_create_decompress(&s.Info);
    s.Progress.progress_monitor = LimitJpegScans;
    s.Info.progress = &s.Progress;
    jpeg_mem_src(&s.Info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&s.Info, TRUE);
    return true;
}

bool readAllCoefficients(TCoefficientState& s) {
    if (setjmp(s.Err.Jump))
        return false;
    s.Arrays = jpeg_read_coefficients(&s.Info);
    return true;
}

// Copies the DC of every block and the kept block columns into storage sized beforehand.
bool copyCoefficients(TCoefficientState& s, TSliceCoefficients& out) {
    if (setjmp(s.Err.Jump))
        return false;
    for (size_t c = 0; c < out.Components.size(); ++c) {
        TSliceComponent& component = out.Components[c];
        const jpeg_component_info& info = s.Info.comp_info[c];
        // A component that no scan has reached has no table; libjpeg decodes it as mid-grey.
        for (size_t i = 0; i < 64; ++i)
            component.Quant[i] = info.quant_table ? info.quant_table->quantval[i] : 0;
        for (int by = 0; by < component.HeightInBlocks; ++by) {
            JBLOCKARRAY rows = (*s.Info.mem->access_virt_barray)(
                reinterpret_cast<j_common_ptr>(&s.Info), s.Arrays[c], JDIMENSION(by), 1, FALSE);
            const JBLOCKROW row = rows[0];
            qint16* dc = component.Dc.data() + size_t(by) * size_t(component.WidthInBlocks);
            for (int bx = 0; bx < component.WidthInBlocks; ++bx)
                dc[bx] = row[bx][0];
            for (int k = 0; k < component.KeptColumns; ++k)
                std::copy_n(row[component.FirstKept + k], 64,
                            component.Kept[size_t(by * component.KeptColumns + k)].begin());
        }
    }
    return true;
}

// The component layout of a file whose header has been read, with zeroed storage for its
// coefficients; Unsupported for a colour space or a sampling the slice does not rebuild.
void describe(const jpeg_decompress_struct& info, TSliceCoefficients& out) {
    out.Width = int(info.image_width);
    out.Height = int(info.image_height);
    out.MaxHSamp = info.max_h_samp_factor;
    out.MaxVSamp = info.max_v_samp_factor;
    const bool grey = info.jpeg_color_space == JCS_GRAYSCALE && info.num_components == 1;
    const bool ycc = info.jpeg_color_space == JCS_YCbCr && info.num_components == 3;
    const jpeg_component_info& first = info.comp_info[0];
    if (!(grey || ycc) || info.data_precision != 8 || first.h_samp_factor != out.MaxHSamp ||
        first.v_samp_factor != out.MaxVSamp) {
        out.Status = TSliceRead::Unsupported;
        return;
    }
    const int x = MiddleColumn(out.Width);
    out.Components.resize(size_t(info.num_components));
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& source = info.comp_info[c];
        TSliceComponent& component = out.Components[size_t(c)];
        component.HSamp = source.h_samp_factor;
        component.VSamp = source.v_samp_factor;
        if (out.MaxHSamp % component.HSamp != 0 || out.MaxVSamp % component.VSamp != 0) {
            out.Status = TSliceRead::Unsupported;
            return;
        }
        component.WidthInBlocks = int(source.width_in_blocks);
        component.HeightInBlocks = int(source.height_in_blocks);
        component.SampleWidth = int(source.downsampled_width);
        component.SampleHeight = int(source.downsampled_height);
        const TSourceColumns columns = SourceColumns(component, out.MaxHSamp, out.MaxVSamp, x);
        component.FirstKept = std::min(columns.Near, columns.Far) / 8;
        component.KeptColumns = std::max(columns.Near, columns.Far) / 8 - component.FirstKept + 1;
        component.Dc.assign(size_t(component.WidthInBlocks) * size_t(component.HeightInBlocks), 0);
        component.Kept.assign(size_t(component.HeightInBlocks) * size_t(component.KeptColumns),
                              TCoefficientBlock{});
    }
    out.Status = TSliceRead::Ok;
}

// One Huffman table: the codes of up to kLookBits bits through lookups of the next bits, the
// longer ones through the canonical code limits of each length (JPEG Annex F.2.2.3).
constexpr int kLookBits = 9;
// Most blocks of a camera picture hold a few small coefficients, a few bits each with their
// values: a lookup of 12 bits passes over two or three of them at once.
constexpr int kRunBits = 12;

struct THuffman {
    // length << 8 | symbol; 0 for a longer code.
    std::array<quint16, 1 << kLookBits> Look{};
    // For AC codes whose value is not wanted: the bits of code and value together << 8 | the
    // coefficients the code moves on by (run + 1, 16 for a run of 16 zeros, 0 for the end of the
    // block); 0 for a longer code.
    std::array<quint16, 1 << kLookBits> Skip{};
    // For AC codes whose values are not wanted, as many whole codes with their values as the
    // next kRunBits bits hold: their bits | the coefficients they move on by << 4 | 1 << 11 when
    // the last is the end of the block. 0 when not even one fits.
    std::array<quint16, 1 << kRunBits> Run{};
    std::array<qint32, 18> MaxCode{}; // largest code of each length; -1 for none
    std::array<qint32, 17> ValueOffset{};
    std::array<quint8, 256> Values{};
};

constexpr int kSixteenZeros = 0xF0;

quint16 skipEntry(int length, int symbol) {
    const int size = symbol & 15;
    const int advance = size != 0 ? (symbol >> 4) + 1 : symbol == kSixteenZeros ? 16 : 0;
    return quint16((length + size) << 8 | advance);
}

// The symbol whose code starts the highest `available` bits of bits, with its length; -1 when
// none is that short.
int symbolWithin(const THuffman& table, unsigned bits, int available, int& length) {
    for (length = 1; length <= available; ++length) {
        const qint32 code = qint32(bits >> (available - length));
        if (code <= table.MaxCode[size_t(length)])
            return table.Values[size_t(code + table.ValueOffset[size_t(length)]) & 0xFF];
    }
    return -1;
}

void buildRuns(THuffman& table) {
    for (unsigned pattern = 0; pattern < (1u << kRunBits); ++pattern) {
        int used = 0;
        int advance = 0;
        bool end = false;
        while (used < kRunBits) {
            const int available = kRunBits - used;
            int length = 0;
            const int symbol =
                symbolWithin(table, pattern & ((1u << available) - 1), available, length);
            if (symbol < 0 || length + (symbol & 15) > available)
                break;
            const int moves = skipEntry(length, symbol) & 0xFF;
            if (moves == 0) {
                used += length;
                end = true;
                break;
            }
            if (advance + moves > 64)
                break;
            used += length + (symbol & 15);
            advance += moves;
        }
        if (used > 0)
            table.Run[pattern] = quint16(used | advance << 4 | (end ? 1 << 11 : 0));
    }
}

// False for a table that libjpeg would refuse, or that is missing (libjpeg then puts in the
// standard tables, which is left to it).
bool buildHuffman(const JHUFF_TBL* table, bool dc, THuffman& out) {
    if (!table)
        return false;
    std::array<quint8, 257> sizes{};
    int count = 0;
    for (int length = 1; length <= 16; ++length)
        for (int i = 0; i < table->bits[length]; ++i) {
            if (count >= 256)
                return false;
            sizes[size_t(count++)] = quint8(length);
        }
    std::array<qint32, 256> codes{};
    qint32 code = 0;
    int length = sizes[0];
    for (int p = 0; p < count;) {
        while (p < count && sizes[size_t(p)] == length)
            codes[size_t(p++)] = code++;
        if (code >= (qint32(1) << length))
            return false;
        code <<= 1;
        ++length;
    }
    for (int p = 0; p < count; ++p) {
        out.Values[size_t(p)] = table->huffval[p];
        if (dc && table->huffval[p] > 15)
            return false;
    }
    for (int p = 0, l = 1; l <= 16; ++l) {
        if (table->bits[l] == 0) {
            out.MaxCode[size_t(l)] = -1;
            continue;
        }
        out.ValueOffset[size_t(l)] = p - codes[size_t(p)];
        p += table->bits[l];
        out.MaxCode[size_t(l)] = codes[size_t(p - 1)];
    }
    out.MaxCode[17] = 0x7fffffff;
    for (int p = 0, l = 1; l <= kLookBits; ++l)
        for (int i = 0; i < table->bits[l]; ++i, ++p) {
            const int first = codes[size_t(p)] << (kLookBits - l);
            const int symbol = out.Values[size_t(p)];
            for (int fill = 0; fill < (1 << (kLookBits - l)); ++fill) {
                out.Look[size_t(first + fill)] = quint16(l << 8 | symbol);
                out.Skip[size_t(first + fill)] = skipEntry(l, symbol);
            }
        }
    if (!dc)
        buildRuns(out);
    return true;
}

// Building the lookups costs about as much as scanning a small picture, and the pictures of a
// camera all carry the same tables: each thread keeps the ones it built last.
constexpr size_t kCachedTables = 8;

struct TCachedHuffman {
    bool Dc = false;
    std::array<quint8, 17> Bits{};
    std::array<quint8, 256> Values{};
    std::shared_ptr<const THuffman> Table; // null for a table libjpeg would refuse
};

std::shared_ptr<const THuffman> huffmanFor(const JHUFF_TBL* table, bool dc) {
    if (!table)
        return {};
    thread_local std::vector<TCachedHuffman> cache;
    thread_local size_t replace = 0;
    int count = 0;
    for (int length = 1; length <= 16; ++length)
        count += table->bits[length];
    const size_t values = size_t(std::clamp(count, 0, 256));
    for (const TCachedHuffman& cached : cache)
        if (cached.Dc == dc && std::equal(cached.Bits.begin(), cached.Bits.end(), table->bits) &&
            std::equal(cached.Values.begin(), cached.Values.begin() + values, table->huffval))
            return cached.Table;
    TCachedHuffman built;
    built.Dc = dc;
    std::copy_n(table->bits, 17, built.Bits.begin());
    std::copy_n(table->huffval, values, built.Values.begin());
    auto huffman = std::make_shared<THuffman>();
    if (buildHuffman(table, dc, *huffman))
        built.Table = std::move(huffman);
    if (cache.size() < kCachedTables) {
        cache.push_back(std::move(built));
        return cache.back().Table;
    }
    replace = (replace + 1) % kCachedTables;
    cache[replace] = std::move(built);
    return cache[replace].Table;
}

// Where a stream of entropy-coded bits stands. At a marker it stops and feeds zero bits, and
// counts them, so that a scan which ends inside them can tell it ran out of data.
struct TBitState {
    quint64 Bits = 0; // the next bit is the highest
    int Count = 0;
    int Padding = 0;
    bool AtMarker = false;
    const uchar* Next = nullptr;
};

// Byte by byte up to 57 bits, undoing the stuffing after 0xFF. Passed and returned by value, so
// that the reader's state can stay in registers in the scan.
[[gnu::noinline]] TBitState fillBytes(TBitState s, const uchar* end) {
    while (s.Count <= 56) {
        unsigned byte = 0;
        bool real = false;
        if (!s.AtMarker && s.Next < end) {
            if (*s.Next != 0xFF) {
                byte = *s.Next++;
                real = true;
            } else if (end - s.Next >= 2 && s.Next[1] == 0x00) {
                // A stuffed zero after 0xFF: the 0xFF is data.
                byte = 0xFF;
                s.Next += 2;
                real = true;
            } else {
                s.AtMarker = true;
            }
        }
        if (!real)
            s.Padding += 8;
        s.Bits |= quint64(byte) << (56 - s.Count);
        s.Count += 8;
    }
    return s;
}

class TBitReader {
public:
    TBitReader(const uchar* data, const uchar* end) : FEnd(end) { F.Next = data; }

    // At least 32 bits are buffered afterwards: a code and its value.
    void Fill() {
        if (F.Count >= 32)
            return;
        // Whole bytes at once while none of the next eight is 0xFF.
        if (!F.AtMarker && FEnd - F.Next >= 8) {
            const quint64 word = qFromBigEndian<quint64>(F.Next);
            const quint64 inverted = ~word;
            if (((inverted - 0x0101010101010101ULL) & ~inverted & 0x8080808080808080ULL) == 0) {
                const int bytes = (64 - F.Count) / 8;
                F.Bits |= (word >> F.Count) & (~0ULL << (64 - F.Count - 8 * bytes));
                F.Next += bytes;
                F.Count += 8 * bytes;
                return;
            }
        }
        F = fillBytes(F, FEnd);
    }
    unsigned Peek(int bits) const { return unsigned(F.Bits >> (64 - bits)); }
    void Skip(int bits) {
        F.Bits <<= bits;
        F.Count -= bits;
    }
    // bits (1..16) bits as an unsigned number.
    unsigned Take(int bits) {
        const unsigned value = Peek(bits);
        Skip(bits);
        return value;
    }
    // Whether any of the zero bits fed after the data was used.
    bool Overran() const { return F.Count < F.Padding; }
    // After the last block of a restart interval or of the scan: only the bits that fill the
    // last byte may be left, and the next thing in the file must be a marker. Returns its code,
    // or -1 when there is other data first.
    int NextMarker() {
        if (Overran() || F.Count - F.Padding >= 8)
            return -1;
        const uchar* start = F.Next;
        while (F.Next < FEnd && *F.Next == 0xFF)
            ++F.Next;
        if (F.Next == start || F.Next == FEnd)
            return -1;
        return *F.Next++;
    }
    void Restart() { F = TBitState{0, 0, 0, false, F.Next}; }

private:
    TBitState F;
    const uchar* FEnd;
};

// A code longer than kLookBits bits; -1 for one the table does not have.
int decodeLongSymbol(TBitReader& bits, const THuffman& table) {
    for (int length = kLookBits + 1; length <= 16; ++length) {
        const qint32 code = qint32(bits.Peek(length));
        if (code <= table.MaxCode[size_t(length)]) {
            bits.Skip(length);
            return table.Values[size_t(code + table.ValueOffset[size_t(length)]) & 0xFF];
        }
    }
    return -1;
}

[[gnu::always_inline]] inline int decodeSymbol(TBitReader& bits, const THuffman& table) {
    const unsigned entry = table.Look[bits.Peek(kLookBits)];
    if (entry == 0)
        return decodeLongSymbol(bits, table);
    bits.Skip(int(entry >> 8));
    return int(entry & 0xFF);
}

// The signed value of the size bits that follow a symbol (JPEG's EXTEND).
int extend(unsigned value, int size) {
    return value < (1u << (size - 1)) ? int(value) - (1 << size) + 1 : int(value);
}

// The AC coefficients of a block into coefficients, whose DC is set.
bool acValues(TBitReader& bits, const THuffman& table, TCoefficientBlock& coefficients) {
    for (int k = 1; k < 64; ++k) {
        bits.Fill();
        const int symbol = decodeSymbol(bits, table);
        if (symbol < 0)
            return false;
        const int size = symbol & 15;
        if (size == 0) {
            if (symbol != kSixteenZeros)
                return true;
            k += 15;
            continue;
        }
        k += symbol >> 4;
        if (k > 63)
            return false;
        coefficients[kNaturalOrder[size_t(k)]] = qint16(extend(bits.Take(size), size));
    }
    return true;
}

// Passes over the AC codes of a block without working out their values.
[[gnu::always_inline]] inline bool acSkip(TBitReader& bits, const THuffman& table) {
    int k = 1;
    while (k < 64) {
        bits.Fill();
        // A run may only be taken whole when all of it belongs to this block.
        const unsigned run = table.Run[bits.Peek(kRunBits)];
        const int runAdvance = int(run >> 4 & 127);
        const bool runEnds = (run >> 11) != 0;
        if (run != 0 && (runEnds ? k + runAdvance < 64 : k + runAdvance <= 64)) {
            bits.Skip(int(run & 15));
            if (runEnds)
                return true;
            k += runAdvance;
            continue;
        }
        const unsigned entry = table.Skip[bits.Peek(kLookBits)];
        if (entry != 0) {
            bits.Skip(int(entry >> 8));
            const int advance = int(entry & 0xFF);
            if (advance == 0)
                return true;
            k += advance;
            continue;
        }
        const int symbol = decodeLongSymbol(bits, table);
        if (symbol < 0)
            return false;
        const int size = symbol & 15;
        if (size == 0 && symbol != kSixteenZeros)
            return true;
        bits.Skip(size);
        k += size != 0 ? (symbol >> 4) + 1 : 16;
    }
    // A run past the last coefficient, which libjpeg takes in its own way.
    return k == 64;
}

struct TScanComponent {
    TSliceComponent* Component = nullptr;
    std::shared_ptr<const THuffman> Dc;
    std::shared_ptr<const THuffman> Ac;
    quint32 Predictor = 0; // unsigned: a damaged file may run it past any bound
};

class TBaselineScan {
public:
    TBaselineScan(const jpeg_decompress_struct& info, TSliceCoefficients& out)
        : FInfo(info), FOut(out) {}

    bool Run() {
        if (!prepare())
            return false;
        const bool interleaved = FInfo.comps_in_scan > 1;
        const TSliceComponent& single = *FScan[0].Component;
        const qint64 mcusPerRow =
            interleaved ? (qint64(FOut.Width) + 8 * FOut.MaxHSamp - 1) / (8 * FOut.MaxHSamp)
                        : single.WidthInBlocks;
        const qint64 mcuRows =
            interleaved ? (qint64(FOut.Height) + 8 * FOut.MaxVSamp - 1) / (8 * FOut.MaxVSamp)
                        : single.HeightInBlocks;
        const qint64 mcus = mcusPerRow * mcuRows;
        const qint64 interval = FInfo.restart_interval;
        TBitReader bits(FInfo.src->next_input_byte,
                        FInfo.src->next_input_byte + FInfo.src->bytes_in_buffer);
        int restarts = 0;
        for (qint64 mcu = 0; mcu < mcus; ++mcu) {
            if (interval > 0 && mcu > 0 && mcu % interval == 0) {
                if (bits.NextMarker() != JPEG_RST0 + (restarts++ & 7))
                    return false;
                bits.Restart();
                for (TScanComponent& scan : FScan)
                    scan.Predictor = 0;
            }
            const int mx = int(mcu % mcusPerRow);
            const int my = int(mcu / mcusPerRow);
            for (TScanComponent& scan : FScan) {
                const int h = interleaved ? scan.Component->HSamp : 1;
                const int v = interleaved ? scan.Component->VSamp : 1;
                for (int row = 0; row < v; ++row)
                    for (int column = 0; column < h; ++column)
                        if (!block(bits, scan, mx * h + column, my * v + row))
                            return false;
            }
        }
        return bits.NextMarker() == JPEG_EOI;
    }

private:
    bool prepare() {
        if (FInfo.progressive_mode || FInfo.arith_code || FInfo.Ss != 0 || FInfo.Se != 63 ||
            FInfo.Ah != 0 || FInfo.Al != 0 || FInfo.comps_in_scan != FInfo.num_components)
            return false;
        FScan.resize(size_t(FInfo.comps_in_scan));
        for (int i = 0; i < FInfo.comps_in_scan; ++i) {
            const jpeg_component_info& info = *FInfo.cur_comp_info[i];
            // The headers' table numbers are checked by libjpeg only when it starts decoding.
            if (info.quant_tbl_no < 0 || info.quant_tbl_no >= NUM_QUANT_TBLS ||
                info.dc_tbl_no < 0 || info.dc_tbl_no >= NUM_HUFF_TBLS || info.ac_tbl_no < 0 ||
                info.ac_tbl_no >= NUM_HUFF_TBLS)
                return false;
            const JQUANT_TBL* quant = FInfo.quant_tbl_ptrs[info.quant_tbl_no];
            if (!quant)
                return false;
            TScanComponent& scan = FScan[size_t(i)];
            scan.Component = &FOut.Components[size_t(info.component_index)];
            for (size_t k = 0; k < 64; ++k)
                scan.Component->Quant[k] = quant->quantval[k];
            scan.Dc = huffmanFor(FInfo.dc_huff_tbl_ptrs[info.dc_tbl_no], true);
            scan.Ac = huffmanFor(FInfo.ac_huff_tbl_ptrs[info.ac_tbl_no], false);
            if (!scan.Dc || !scan.Ac)
                return false;
        }
        return true;
    }

    // One block at (bx, by) of its component; blocks past the picture's edge that fill the last
    // MCUs are read and dropped.
    [[gnu::always_inline]] static bool block(TBitReader& bits, TScanComponent& scan, int bx,
                                             int by) {
        TSliceComponent& component = *scan.Component;
        bits.Fill();
        // Data that ran out before this block: libjpeg's route tells how to take that.
        if (bits.Overran())
            return false;
        const int dcSize = decodeSymbol(bits, *scan.Dc);
        if (dcSize < 0)
            return false;
        if (dcSize > 0)
            scan.Predictor += quint32(extend(bits.Take(dcSize), dcSize));
        if (bx >= component.WidthInBlocks || by >= component.HeightInBlocks)
            return acSkip(bits, *scan.Ac);
        component.Dc[size_t(by) * size_t(component.WidthInBlocks) + size_t(bx)] =
            qint16(scan.Predictor);
        const int kept = bx - component.FirstKept;
        if (kept < 0 || kept >= component.KeptColumns)
            return acSkip(bits, *scan.Ac);
        TCoefficientBlock& coefficients = component.Kept[size_t(by * component.KeptColumns + kept)];
        coefficients[0] = qint16(scan.Predictor);
        return acValues(bits, *scan.Ac, coefficients);
    }

    const jpeg_decompress_struct& FInfo;
    TSliceCoefficients& FOut;
    std::vector<TScanComponent> FScan;
};

} // namespace

TUpsampling UpsamplingOf(const TSliceComponent& component, int maxHSamp, int maxVSamp) {
    const int across = maxHSamp / component.HSamp;
    const int down = maxVSamp / component.VSamp;
    if (across == 1 && down == 1)
        return TUpsampling::None;
    // libjpeg's triangle filters for two samples across need at least three of them.
    const bool wide = component.SampleWidth > 2;
    if (across == 2 && down == 1 && wide)
        return TUpsampling::TriangleAcross;
    if (across == 1 && down == 2)
        return TUpsampling::TriangleDown;
    if (across == 2 && down == 2 && wide)
        return TUpsampling::TriangleBoth;
    return TUpsampling::Repeat;
}

TSourceColumns SourceColumns(const TSliceComponent& component, int maxHSamp, int maxVSamp, int x) {
    const int near = x / (maxHSamp / component.HSamp);
    const TUpsampling upsampling = UpsamplingOf(component, maxHSamp, maxVSamp);
    if (upsampling != TUpsampling::TriangleAcross && upsampling != TUpsampling::TriangleBoth)
        return {near, near};
    const int far = x % 2 == 0 ? near - 1 : near + 1;
    return {near, std::clamp(far, 0, component.SampleWidth - 1)};
}

TSliceCoefficients ReadSliceCoefficients(const uchar* data, size_t size, TSliceRoute route) {
    TSliceCoefficients out;
    if (!data || size == 0) {
        out.Error = QStringLiteral("JPEG data are empty");
        return out;
    }
    const auto state = std::make_unique<TCoefficientState>();
    if (!readSliceHeader(*state, data, size)) {
        out.Error = JpegErrorText(state->Err, "JPEG header unreadable");
        return out;
    }
    const jpeg_decompress_struct& info = state->Info;
    if (qint64(info.image_width) * qint64(info.image_height) > kMaxJpegPixels) {
        out.Error = QStringLiteral("JPEG picture too large: %1 x %2")
                        .arg(info.image_width)
                        .arg(info.image_height);
        return out;
    }
    describe(info, out);
    if (out.Status != TSliceRead::Ok)
        return out;
    if (route == TSliceRoute::Scan && TBaselineScan(info, out).Run()) {
        out.Route = TSliceRoute::Scan;
        return out;
    }
    // The own scan may have filled part of the storage; libjpeg's route overwrites all of it.
    out.Route = TSliceRoute::Libjpeg;
    if (!readAllCoefficients(*state) || !copyCoefficients(*state, out)) {
        out.Status = TSliceRead::Damaged;
        out.Error = JpegErrorText(state->Err, "JPEG data unreadable");
        out.Components.clear();
    }
    return out;
}
