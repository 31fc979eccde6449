#pragma once
// Hands a call from a worker thread to the interface thread and waits for its result, in a way
// that cannot deadlock at exit: the wait ends when the worker is asked to stop, a call given up
// before it started never runs, and a result that comes too late is dropped.
#include "common/StopSignal.h"

#include <QMetaObject>
#include <QObject>
#include <memory>
#include <optional>

// Runs call on the thread of context and returns its result; nothing when stop was requested
// first. stop must live as long as context: the call is queued on context, and is dropped with
// it when context is destroyed before the call ran. call is any callable returning T, taken as
// it is so that it is moved into the queued call inside invokeMethod, where Qt's hand-over lock
// (which ThreadSanitizer does not see) covers it.
template <typename T, typename TCall>
std::optional<T> CallOnThreadOf(QObject* context, TStopSignal& stop, TCall call) {
    struct TState {
        std::optional<T> Result;
        bool GivenUp = false;
    };
    auto state = std::make_shared<TState>();
    QMetaObject::invokeMethod(
        context,
        [state, &stop, call = std::move(call)] {
            bool givenUp = false;
            stop.Locked([&] { givenUp = state->GivenUp; });
            if (givenUp)
                return;
            T result = call();
            stop.Notify([&] { state->Result = std::move(result); });
        },
        Qt::QueuedConnection);
    if (stop.WaitUntil([&] { return state->Result.has_value(); }))
        return state->Result;
    stop.Locked([&] { state->GivenUp = true; });
    return std::nullopt;
}
