/*
 * Runs one job at a time on a thread and hands its result back through the event loop of this
 * object's thread. Plan and Execute both go through Run, which differs only in the job and the
 * signal sent.
 */
#include "browser/DeleteWorker.h"

TDeleteWorker::TDeleteWorker(QObject* parent) : QObject(parent) {}

TDeleteWorker::~TDeleteWorker() {
    FThread.request_stop();
    if (FThread.joinable())
        FThread.join();
}

template <typename Job, typename Done> bool TDeleteWorker::Run(Job job, Done done) {
    if (FBusy)
        return false;
    FBusy = true;
    // The last step has already queued its result, so this join waits only for its thread to
    // finish returning.
    if (FThread.joinable())
        FThread.join();
    FThread = std::jthread([this, job = std::move(job), done](const std::stop_token& stop) {
        auto result = job(stop);
        if (stop.stop_requested())
            return;
        // Delivered on this object's thread; a queued call dies with the object.
        QMetaObject::invokeMethod(
            this,
            [this, done, result = std::move(result)] {
                // Cleared before the signal so that a slot on Planned can call Execute directly.
                FBusy = false;
                done(result);
            },
            Qt::QueuedConnection);
    });
    return true;
}

bool TDeleteWorker::Plan(TPlanJob job) {
    return Run(std::move(job), [this](const TDeletePlan& plan) { Q_EMIT Planned(plan); });
}

bool TDeleteWorker::Execute(const TDeletePlan& plan, const QString& logName) {
    return Run([plan, logName](
                   const std::stop_token& stop) { return ExecuteDeletePlan(plan, logName, stop); },
               [this](const TDeleteOutcome& outcome) { Q_EMIT Executed(outcome); });
}
