#pragma once
// Runs the browser's deletions on a thread of their own, one step at a time: working out what
// goes, then (after the user has agreed) removing it. The window stays responsive meanwhile.
#include "deletion/DeletePlan.h"

#include <QObject>
#include <functional>
#include <thread>

class TDeleteWorker : public QObject {
    Q_OBJECT

public:
    using TPlanJob = std::function<TDeletePlan(const std::stop_token& stop)>;

    explicit TDeleteWorker(QObject* parent = nullptr);
    // Asks a running step to stop and waits for it; its result is dropped.
    ~TDeleteWorker() override;

    // Interface thread only. True from a step's start until its signal.
    bool Busy() const { return FBusy; }
    // Runs job; Planned follows. False, doing nothing, while a step runs.
    bool Plan(TPlanJob job);
    // Removes what plan lists, logging failures under logName; Executed follows. False, doing
    // nothing, while a step runs.
    bool Execute(const TDeletePlan& plan, const QString& logName);

Q_SIGNALS:
    void Planned(const TDeletePlan& plan);
    void Executed(const TDeleteOutcome& outcome);

private:
    template <typename Job, typename Done> bool Run(Job job, Done done);

    bool FBusy = false;
    // Last: it stops before the members it reads are gone.
    std::jthread FThread;
};
