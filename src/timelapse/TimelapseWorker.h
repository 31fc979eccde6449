#pragma once
// Runs one timelapse export at a time on a thread of its own, so that the windows stay usable;
// its reports arrive as signals on the thread the worker belongs to.
#include "timelapse/TimelapseExport.h"

#include <QObject>
#include <atomic>
#include <thread>

class TTimelapseWorker : public QObject {
    Q_OBJECT

public:
    explicit TTimelapseWorker(QObject* parent = nullptr);
    // Cancels a running export and waits for it to end: it leaves no file.
    ~TTimelapseWorker() override;

    // Starts an export; false while one runs.
    bool Start(const TTimelapseRequest& request);
    // Asks the running export to end; Finished follows with the status Cancelled (or its own
    // outcome when it was just ending).
    void Cancel();
    bool Busy() const { return FBusy; }

Q_SIGNALS:
    void Progress(const TTimelapseProgress& progress);
    void Skipped(const QString& path, const QString& reason);
    void Finished(const TTimelapseResult& result);

private:
    std::atomic<bool> FCancel{false};
    bool FBusy = false;
    // Last: it stops before the members it reads are gone.
    std::jthread FThread;
};
