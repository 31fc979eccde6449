/*
 * Keeps decoded pictures ordered by last use: a hit moves to the front, a miss is decoded and put
 * there. With a capacity of 2, asking for A, B, A, C drops B.
 */
#include "imaging/DecodedPictureCache.h"

#include "imaging/JpegCodec.h"

#include <algorithm>

QImage TDecodedPictureCache::Picture(const QByteArray& jpeg, QString* error) {
    // Compared by content: the same bytes always decode to the same picture.
    const auto found = std::find_if(FEntries.begin(), FEntries.end(),
                                    [&](const TEntry& entry) { return entry.Jpeg == jpeg; });
    if (found != FEntries.end()) {
        // Moved out first, since erasing destroys the element found points to.
        TEntry entry = std::move(*found);
        FEntries.erase(found);
        FEntries.push_front(std::move(entry));
        return FEntries.front().Picture;
    }
    ++FDecodes;
    TJpegDecodeResult decoded = DecodeJpeg(jpeg);
    if (!decoded.ok() && error)
        *error = decoded.Error;
    // A failed decode is kept too, so asking again does not repeat it.
    FEntries.push_front({jpeg, std::move(decoded.Picture)});
    if (FEntries.size() > size_t(Capacity))
        FEntries.pop_back();
    return FEntries.front().Picture;
}

void TDecodedPictureCache::Clear() {
    FEntries.clear();
}
