/*
 * Adapts the camera download thread to the fetcher interface a tile uses. The factory's fetchers
 * start downloading on construction, and destroying one stops its thread and waits for it.
 */
#include "camera/OrvaneAccessFetcher.h"

#include "camera/OrvaneAccess.h"

namespace {
class TOrvaneAccessFetcher final : public TTileFetcher {
public:
    TOrvaneAccessFetcher(const QString& volName, int volNo, int index, quint64 tileId,
                         const TFetchTiming& timing)
        : FAccess(volName, QString::number(volNo), timing) {
        // Set before Start, so that even the first cycle's records and report carry the tile's
        // position and identity.
        FAccess.Index = index;
        FAccess.TileId = tileId;
        FAccess.Start();
    }

    void SetIndex(int index) override { FAccess.Index = index; }
    void SetPeriod(std::chrono::milliseconds period) override { FAccess.SetPeriod(period); }

private:
    TOrvaneAccess FAccess;
};
} // namespace

TTileFetcherFactory OrvaneAccessFetcherFactory(TFetchTiming timing) {
    return [timing](const QString& volName, int volNo, int index, quint64 tileId) {
        return std::make_unique<TOrvaneAccessFetcher>(volName, volNo, index, tileId, timing);
    };
}
