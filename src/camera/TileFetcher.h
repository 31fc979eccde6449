#pragma once
// A tile's download thread as the tile sees it: made running for one camera, told the tile's new
// position when tiles move, stopped and waited for when destroyed.
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

class TTileFetcher {
public:
    // Requests the stop and waits until the thread has ended; no record is pushed afterwards.
    // A fetcher of a retiring factory (FetcherRetirement.h) returns at once instead and ends on
    // the retirement's thread; its late records carry a tile identity no tile has any more.
    virtual ~TTileFetcher() = default;
    // Position stamped on the records from now on.
    virtual void SetIndex(int index) = 0;
    // Cycles period apart from the next one on (the download interval of the settings).
    virtual void SetPeriod(std::chrono::milliseconds period) = 0;
};

// Makes the running fetcher of a camera for the tile at index with identity tileId.
using TTileFetcherFactory = std::function<std::unique_ptr<TTileFetcher>(
    const QString& volName, int volNo, int index, quint64 tileId)>;
