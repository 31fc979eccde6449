#pragma once
// Lets a worker thread end its own requests in flight when it is asked to stop, instead of
// waiting for the time-outs. While a THttpStopScope lives on a thread, every request made on that
// thread fails with EHttpError, within about a second, once stopRequested() turns true.
#include <functional>

class THttpStopScope {
public:
    explicit THttpStopScope(std::function<bool()> stopRequested);
    ~THttpStopScope();
    THttpStopScope(const THttpStopScope&) = delete;
    THttpStopScope& operator=(const THttpStopScope&) = delete;

private:
    std::function<bool()> FStopRequested;
    const std::function<bool()>* FOuter;
};

// True when the innermost scope of the calling thread asks its requests to stop.
bool HttpStopRequested();
