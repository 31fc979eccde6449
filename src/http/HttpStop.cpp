/*
 * Keeps one stop check per thread; each scope saves the outer one and restores it, so scopes must
 * end in reverse order.
 */
#include "http/HttpStop.h"

namespace {
thread_local const std::function<bool()>* currentStop = nullptr;
} // namespace

THttpStopScope::THttpStopScope(std::function<bool()> stopRequested)
    : FStopRequested(std::move(stopRequested)), FOuter(currentStop) {
    currentStop = &FStopRequested;
}

THttpStopScope::~THttpStopScope() {
    currentStop = FOuter;
}

bool HttpStopRequested() {
    return currentStop && (*currentStop)();
}
