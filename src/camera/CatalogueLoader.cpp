/*
 * Runs one catalogue download on a worker thread and queues the result to the thread that built
 * the loader, where FDone runs.
 */
#include "camera/CatalogueLoader.h"

#include "http/HttpStop.h"

TCatalogueLoader::TCatalogueLoader(TDone done, TGetVolsList::THttpFactory factory)
    : FDone(std::move(done)) {
    FThread = std::thread([this, factory] {
        TCatalogueLoad load;
        {
            const THttpStopScope scope([this] { return FStop.load(); });
            load = TGetVolsList::Download(factory);
        }
        if (FStop)
            return;
        QMetaObject::invokeMethod(
            FReceiver.get(), [this, load = std::move(load)] { FDone(load); }, Qt::QueuedConnection);
    });
}

TCatalogueLoader::~TCatalogueLoader() {
    FStop = true;
    FThread.join();
    // Deleting the receiver drops a result still queued, so FDone cannot run on a destroyed
    // loader.
    FReceiver.reset();
}
