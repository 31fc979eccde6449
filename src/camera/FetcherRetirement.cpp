/*
 * Moves the slow destruction of tile fetchers off the calling thread. Retiring wraps each fetcher
 * a factory makes; destroying the wrapper passes the real one to Retire, which queues it and
 * starts a thread when none is running. Run empties the queue, and WaitAll blocks until it has.
 * FLock guards the queue and FRunning.
 */
#include "camera/FetcherRetirement.h"

namespace {
// What a tile holds: the real fetcher, handed to the retirement when the tile lets it go.
class TRetiringFetcher final : public TTileFetcher {
public:
    TRetiringFetcher(std::unique_ptr<TTileFetcher> inner, TFetcherRetirement& retirement)
        : FInner(std::move(inner)), FRetirement(retirement) {}
    ~TRetiringFetcher() override { FRetirement.Retire(std::move(FInner)); }

    void SetIndex(int index) override { FInner->SetIndex(index); }
    void SetPeriod(std::chrono::milliseconds period) override { FInner->SetPeriod(period); }

private:
    std::unique_ptr<TTileFetcher> FInner;
    TFetcherRetirement& FRetirement;
};
} // namespace

TFetcherRetirement::~TFetcherRetirement() {
    WaitAll();
}

void TFetcherRetirement::Retire(std::unique_ptr<TTileFetcher> fetcher) {
    if (!fetcher)
        return;
    std::lock_guard lock(FLock);
    FWaiting.push_back(std::move(fetcher));
    // The running thread looks at the queue again under the lock before it clears FRunning, so it
    // will find the fetcher just added.
    if (FRunning)
        return;
    FRunning = true;
    // The thread before has cleared FRunning as its very last step under the lock: it is done.
    if (FThread.joinable())
        FThread.join();
    FThread = std::thread([this] { Run(); });
}

void TFetcherRetirement::Run() {
    std::unique_lock lock(FLock);
    while (!FWaiting.empty()) {
        std::unique_ptr<TTileFetcher> fetcher = std::move(FWaiting.front());
        FWaiting.pop_front();
        // Destroying a fetcher may wait for its request to end. Holding the lock meanwhile would
        // block Retire, and with it the interface thread.
        lock.unlock();
        fetcher.reset();
        lock.lock();
    }
    FRunning = false;
    FIdle.notify_all();
}

void TFetcherRetirement::WaitAll() {
    {
        std::unique_lock lock(FLock);
        FIdle.wait(lock, [this] { return !FRunning; });
    }
    // FRunning is already false, so the join waits only for the thread's last steps.
    if (FThread.joinable())
        FThread.join();
}

TTileFetcherFactory TFetcherRetirement::Retiring(TTileFetcherFactory factory) {
    if (!factory)
        return {};
    return [this, factory = std::move(factory)](const QString& volName, int volNo, int index,
                                                quint64 tileId) -> std::unique_ptr<TTileFetcher> {
        std::unique_ptr<TTileFetcher> inner = factory(volName, volNo, index, tileId);
        if (!inner)
            return nullptr;
        return std::make_unique<TRetiringFetcher>(std::move(inner), *this);
    };
}
