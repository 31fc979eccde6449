#pragma once
// Downloads the camera catalogue on a thread of its own, so that a camera list page that stalls
// holds neither the interface nor the program's end. What it found is handed to the interface
// thread.
#include "camera/GetVolsList.h"
#include "http/HttpCreate.h"
#include "settings/HttpSettings.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class TCatalogueLoader {
public:
    // Runs on the interface thread once the download has ended, failed or not.
    using TDone = std::function<void(const TCatalogueLoad&)>;

    // Starts the download at once.
    explicit TCatalogueLoader(TDone done, TGetVolsList::THttpFactory factory = &CreateHttp);
    // Ends a request in flight within about a second and waits for the thread; done is not
    // called any more.
    ~TCatalogueLoader();
    TCatalogueLoader(const TCatalogueLoader&) = delete;
    TCatalogueLoader& operator=(const TCatalogueLoader&) = delete;

private:
    TDone FDone;
    std::atomic<bool> FStop{false};
    // Receives the result on the interface thread; released after the join.
    std::unique_ptr<QObject> FReceiver = std::make_unique<QObject>();
    std::thread FThread;
};
