/*
 * Works through a queue of paths on one thread and sends each result to the object's own thread.
 * The mutex guards the paths, the next index and the listing number, which change together.
 * Raising the number is what makes results of an older listing recognisable.
 */
#include "browser/ThumbnailWorker.h"

TThumbnailWorker::TThumbnailWorker(TMaker maker, QObject* parent)
    : QObject(parent), FMaker(std::move(maker)),
      FThread([this](const std::stop_token& stop) { Run(stop); }) {}

TThumbnailWorker::~TThumbnailWorker() {
    Cancel();
    FThread.request_stop();
    FThread.join();
}

quint64 TThumbnailWorker::Start(const QStringList& paths) {
    quint64 listing = 0;
    {
        std::lock_guard lock(FMutex);
        FPaths = paths;
        FNext = 0;
        listing = ++FListing;
    }
    FWake.notify_one();
    return listing;
}

void TThumbnailWorker::Cancel() {
    std::lock_guard lock(FMutex);
    FPaths.clear();
    FNext = 0;
    ++FListing;
}

void TThumbnailWorker::Run(const std::stop_token& stop) {
    while (!stop.stop_requested()) {
        QString path;
        int index = 0;
        quint64 listing = 0;
        {
            std::unique_lock lock(FMutex);
            // Returns false only when a stop is requested with nothing queued.
            if (!FWake.wait(lock, stop, [this] { return FNext < FPaths.size(); }))
                return;
            index = FNext++;
            path = FPaths[index];
            listing = FListing;
        }
        // Made without the lock, so Start and Cancel do not wait for a decode.
        TThumbnailResult result = FMaker(path);
        {
            std::lock_guard lock(FMutex);
            // The listing was replaced or cancelled during the decode, so the result is dropped.
            if (listing != FListing)
                continue;
        }
        // Delivered on this object's thread; a queued call dies with the object.
        QMetaObject::invokeMethod(
            this,
            [this, listing, index, result = std::move(result)] {
                Q_EMIT ThumbnailReady(listing, index, result);
            },
            Qt::QueuedConnection);
    }
}
