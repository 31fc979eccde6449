/*
 * Runs the export on a second thread and brings its reports back as queued calls, so the signals
 * are emitted on the worker's own thread. FCancel is the one member both threads use, hence
 * atomic; FBusy is touched on the worker's thread alone.
 */
#include "timelapse/TimelapseWorker.h"

TTimelapseWorker::TTimelapseWorker(QObject* parent) : QObject(parent) {}

// Joins even when not busy: a thread that has posted its result may still be ending.
TTimelapseWorker::~TTimelapseWorker() {
    FCancel = true;
    if (FThread.joinable())
        FThread.join();
}

bool TTimelapseWorker::Start(const TTimelapseRequest& request) {
    if (FBusy)
        return false;
    // The previous thread has posted its result and ended, or is about to.
    if (FThread.joinable())
        FThread.join();
    FBusy = true;
    // Reset only after the join, so an earlier Cancel does not end the new export.
    FCancel = false;
    FThread = std::jthread([this, request] {
        TTimelapseCallbacks callbacks;
        callbacks.Cancelled = [this] {
            return FCancel.load();
        };
        // Delivered on this object's thread; a queued call dies with the object.
        callbacks.Progress = [this](const TTimelapseProgress& progress) {
            QMetaObject::invokeMethod(
                this, [this, progress] { Q_EMIT Progress(progress); }, Qt::QueuedConnection);
        };
        callbacks.Skipped = [this](const QString& path, const QString& reason) {
            QMetaObject::invokeMethod(
                this, [this, path, reason] { Q_EMIT Skipped(path, reason); }, Qt::QueuedConnection);
        };
        const TTimelapseResult result = RunTimelapseExport(request, callbacks);
        QMetaObject::invokeMethod(
            this,
            [this, result] {
                // Cleared before the signal, so that a slot of Finished can start the next export.
                FBusy = false;
                Q_EMIT Finished(result);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void TTimelapseWorker::Cancel() {
    FCancel = true;
}
