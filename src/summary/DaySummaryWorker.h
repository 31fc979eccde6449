#pragma once
// The day summaries' background thread: a pass shortly after the start for the days missed, then
// one a few minutes after every midnight on the agency's clock for the day before
// (DaySummarySchedule). A pass makes the summaries of every camera folder with pictures on those
// days whose summaries are not there yet, so that each day's are written once. The image folder
// is read from the settings at each pass. A stop ends a pass after the picture being read.
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

struct TDaySummaryTiming {
    // The current instant; tests put in their own.
    std::function<QDateTime()> Clock = QDateTime::currentDateTimeUtc;
    // Before the first pass: the program's start and its first downloads come first.
    std::chrono::milliseconds FirstDelay{std::chrono::minutes(2)};
    // Longest sleep before the clock is read again, so that a change of the clock or a sleep of
    // the computer delays a pass by this much at most.
    std::chrono::milliseconds MaxWait{30000};
};

// The activity log's line for a day's summaries written.
QString DaySummaryLogText(const QString& camera, QDate day);

class TDaySummaryWorker : public QObject {
    Q_OBJECT

public:
    // Made on the thread that receives the signals.
    explicit TDaySummaryWorker(TDaySummaryTiming timing = {}, QObject* parent = nullptr);
    // Requests the stop and waits for the thread.
    ~TDaySummaryWorker() override;

    void Start();

Q_SIGNALS:
    // The summaries of camera's day are written.
    void Written(const QString& camera, QDate day);
    // A pass has ended, having written written days' summaries.
    void PassFinished(int written);

private:
    void Execute(const std::stop_token& stop);
    int RunPass(const std::stop_token& stop);
    // Makes the day summaries' folder when a pass first needs it; false, logged once while it
    // lasts, when it cannot be made or written.
    bool SummaryFolderReady(const QString& imageFolder);
    void Sleep(const std::stop_token& stop, std::chrono::milliseconds time);

    const TDaySummaryTiming FTiming;
    // The thread's own: the day summaries' folder's fault has been logged.
    bool FFolderTold = false;
    std::mutex FLock;
    std::condition_variable_any FWake;
    // Last: it stops before the members it reads are gone.
    std::jthread FThread;
};
