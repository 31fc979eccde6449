#pragma once
// The bulletin window's page downloads: one at a time, in the order asked, each on a thread of
// its own, so that the interface never waits for the agency's server. A page is also read there:
// a long page never holds the interface up. Every step reported back runs on the interface
// thread.
#include "bulletin/SokuhoPages.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <thread>

struct TSokuhoReply {
    bool Ok = false;
    QByteArray Body;
    QString Error; // the failure's message when not Ok
    // What the request's reading step made of the body.
    TSokuhoList List;
    TSokuhoInfo Info;
};

class TSokuhoRequests {
public:
    using TStarted = std::function<void()>;
    using TFinished = std::function<void(const TSokuhoReply&)>;
    // Reads a successful reply on the download thread; it may fill the reply's fields and drop
    // the body. It must not touch anything of the interface.
    using TRead = std::function<void(TSokuhoReply&)>;

    TSokuhoRequests() = default;
    // Abandons the request under way (its transfer gives up within about a second and the thread
    // is joined) and the waiting ones; nothing is reported any more.
    ~TSokuhoRequests();
    TSokuhoRequests(const TSokuhoRequests&) = delete;
    TSokuhoRequests& operator=(const TSokuhoRequests&) = delete;

    // Queues a GET of url with a freshly made HTTP client. started runs right before the request
    // goes out, finished with its outcome; either may be empty, and so may read. With first the
    // request goes before those already waiting, so that a step can finish its work before
    // anything else.
    void Get(const QString& url, TStarted started, TFinished finished, bool first = false,
             TRead read = {});
    // A request is under way or waiting.
    bool Busy() const { return FRunning || !FWaiting.empty(); }

private:
    struct TRequest {
        QString Url;
        TStarted Started;
        TFinished Finished;
        TRead Read;
    };
    void Next();
    void Finish(const TSokuhoReply& reply);

    std::deque<TRequest> FWaiting;
    TRequest FCurrent;
    bool FRunning = false;
    std::atomic<bool> FStop{false};
    std::thread FThread;
    // Receives the threads' results on the interface thread; released after the join.
    std::unique_ptr<QObject> FReceiver = std::make_unique<QObject>();
};
