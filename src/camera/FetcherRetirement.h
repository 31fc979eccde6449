#pragma once
// The download threads of closed tiles end on a thread of their own, so that closing a tile never
// waits on the interface thread for a request in flight, and the owner can still wait for them
// all before the list they push into goes away.
#include "camera/TileFetcher.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class TFetcherRetirement {
public:
    TFetcherRetirement() = default;
    // Waits until every fetcher handed over has ended.
    ~TFetcherRetirement();
    TFetcherRetirement(const TFetcherRetirement&) = delete;
    TFetcherRetirement& operator=(const TFetcherRetirement&) = delete;

    // Takes a fetcher whose tile is gone and returns at once; the fetcher is destroyed (told to
    // stop and waited for) on the retirement's thread. Interface thread only.
    void Retire(std::unique_ptr<TTileFetcher> fetcher);
    // Waits until every fetcher handed over so far has ended: none of them pushes a record
    // afterwards. Interface thread only.
    void WaitAll();
    // The fetchers of factory, handed over here when their tile destroys them instead of being
    // waited for. The retirement must outlive them.
    TTileFetcherFactory Retiring(TTileFetcherFactory factory);

private:
    void Run();

    std::mutex FLock;
    std::condition_variable FIdle;
    std::deque<std::unique_ptr<TTileFetcher>> FWaiting;
    bool FRunning = false; // a thread is destroying the waiting fetchers
    std::thread FThread;   // the last such thread; touched by the interface thread only
};
