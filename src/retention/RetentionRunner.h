#pragma once
// The retention rules on a background thread of their own: a pass a minute after the start and
// then every hour. A pass reads the image folder once, deletes what the rules say and reports how
// much went. Passes never overlap, and a stop ends a pass within a second.
#include "dates/AgencyTime.h"
#include "retention/RetentionPlan.h"

#include <QObject>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// The pictures one rule removed.
struct TRuleCount {
    int Pictures = 0;
    qint64 Bytes = 0;
};

struct TRetentionOutcome {
    int Pictures = 0;      // removed
    qint64 Bytes = 0;      // removed
    int Failed = 0;        // files not removed and folders not read, each in the error log
    TRetentionRules Rules; // as the pass applied them
    TRuleCount ByAge;      // of the pictures removed, those older than Days
    TRuleCount ByCap;      // and those beyond MaxMB
    // The clock was too far from the newest picture for the age rule: nothing went by age.
    bool AgeSkipped = false;
    TDateTime Now = 0;    // the pass's clock
    TDateTime Newest = 0; // the newest picture found; 0: none
    // The first pass of a stretch with AgeSkipped: the user is told, once.
    bool ClockWarning = false;
};

// One pass of the rules over imageFolder at now (the agency's clock). Files that cannot be
// deleted are logged as "TRetentionRunner.RunPass", one line each. onEntry as ScanImageFolder's.
TRetentionOutcome RunRetentionPass(const QString& imageFolder, TRetentionRules rules, TDateTime now,
                                   const std::stop_token& stop = {},
                                   const std::function<void()>& onEntry = {});

// The activity log's line for a pass: what each rule switched on removed.
QString RetentionLogText(const TRetentionOutcome& outcome);
// The activity log's line for a pass with ClockWarning: why nothing went by age.
QString RetentionClockText(const TRetentionOutcome& outcome);

struct TRetentionTiming {
    std::chrono::milliseconds FirstDelay{std::chrono::minutes(1)};
    std::chrono::milliseconds Period{std::chrono::hours(1)};
    std::function<TDateTime()> Now = AgencyNow;
    // Called for every entry a pass reads; tests slow the disk down with it.
    std::function<void()> OnEntry;
};

class TRetentionRunner : public QObject {
    Q_OBJECT

public:
    // Made on the interface thread, which receives PassFinished.
    explicit TRetentionRunner(TRetentionTiming timing = {}, QObject* parent = nullptr);
    // Requests the stop and waits for the thread: within a second, also during a pass.
    ~TRetentionRunner() override;

    void Start();
    // Asks the thread to end without waiting for it.
    void Terminate();

Q_SIGNALS:
    // A pass with a rule switched on has ended; on the interface thread. The rules and the image
    // folder are read from the settings at each pass. A clock too far from the newest picture
    // for the age rule is written to the error log once, by the pass that finds it
    // (ClockWarning), and again only after a pass has found it right.
    void PassFinished(const TRetentionOutcome& outcome);
    // When the next pass runs, "yyyy/MM/dd hh:mm:ss" on the machine's clock; told at the start
    // and after every pass, on the interface thread.
    void NextPassChanged(const QString& text);

private:
    void Execute(const std::stop_token& stop);
    void TellNextPass(std::chrono::steady_clock::time_point due);

    const TRetentionTiming FTiming;
    // The thread's own: the clock's fault has been told.
    bool FClockTold = false;
    std::mutex FLock;
    std::condition_variable_any FWake;
    // Last: it stops before the members it reads are gone.
    std::jthread FThread;
};
