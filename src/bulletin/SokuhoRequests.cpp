/*
 * Runs queued downloads one after another. Get queues a request and calls Next, which starts a
 * thread; the thread posts its reply to Finish, and Finish calls Next again. The queue and
 * FRunning have no lock, so Get belongs on the interface thread.
 */
#include "bulletin/SokuhoRequests.h"

#include "http/Http.h"
#include "http/HttpStop.h"
#include "settings/HttpSettings.h"

#include <exception>

namespace {
TSokuhoReply Download(const QString& url, const std::atomic<bool>& stop,
                      const TSokuhoRequests::TRead& read) {
    TSokuhoReply reply;
    try {
        // A stop ends the request in flight instead of waiting for the time-outs.
        const THttpStopScope scope([&stop] { return stop.load(); });
        std::unique_ptr<THttpClient> client;
        CreateHttp(client);
        if (!client)
            throw EHttpError(QStringLiteral("No HTTP client"));
        client->Get(url, reply.Body);
        reply.Ok = true;
        if (read)
            read(reply);
    } catch (const std::exception& e) {
        // A throw from the reading step lands here after Ok was set, so the whole reply is reset
        // first.
        reply = {};
        reply.Error = QString::fromUtf8(e.what());
    }
    return reply;
}
} // namespace

TSokuhoRequests::~TSokuhoRequests() {
    FStop = true;
    if (FThread.joinable())
        FThread.join();
    FReceiver.reset();
}

void TSokuhoRequests::Get(const QString& url, TStarted started, TFinished finished, bool first,
                          TRead read) {
    TRequest request{url, std::move(started), std::move(finished), std::move(read)};
    if (first)
        FWaiting.push_front(std::move(request));
    else
        FWaiting.push_back(std::move(request));
    Next();
}

void TSokuhoRequests::Next() {
    if (FRunning || FWaiting.empty())
        return;
    FCurrent = std::move(FWaiting.front());
    FWaiting.pop_front();
    FRunning = true;
    // The old thread has already posted its result, so the wait is short. Assigning to a
    // std::thread that is still joinable would terminate the program.
    if (FThread.joinable())
        FThread.join();
    if (FCurrent.Started)
        FCurrent.Started();
    FThread = std::thread([this, url = FCurrent.Url, read = FCurrent.Read] {
        const TSokuhoReply reply = Download(url, FStop, read);
        QMetaObject::invokeMethod(
            FReceiver.get(), [this, reply] { Finish(reply); }, Qt::QueuedConnection);
    });
}

void TSokuhoRequests::Finish(const TSokuhoReply& reply) {
    const TRequest done = std::move(FCurrent);
    FCurrent = {};
    // Cleared before the callback, so a Get made inside Finished can start at once.
    FRunning = false;
    if (done.Finished)
        done.Finished(reply);
    Next();
}
