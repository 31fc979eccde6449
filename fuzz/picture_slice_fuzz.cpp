// Any bytes as a saved picture: the slice must not crash, and where the own scan of the entropy
// data reads a file, it must read the coefficients libjpeg reads.
#include "summary/PictureSlice.h"
#include "summary/PictureSliceCoefficients.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TPictureSlice slice = ReadPictureSlice(data, size);
    if (slice.ok() && slice.Column.height() != slice.Size.height())
        std::abort();
    const TSliceCoefficients own = ReadSliceCoefficients(data, size, TSliceRoute::Scan);
    if (own.Status == TSliceRead::Ok && own.Route == TSliceRoute::Scan) {
        const TSliceCoefficients reference =
            ReadSliceCoefficients(data, size, TSliceRoute::Libjpeg);
        if (reference.Status != TSliceRead::Ok || !(reference.Components == own.Components))
            std::abort();
    }
    return 0;
}
