/*
 * Carries a signal from handler context to the event loop: the handler's byte wakes the notifier
 * on the pipe's read end, and ReadPipe drains the pipe and emits Requested. The pipe exists before
 * the handlers are installed and is closed only after they are removed.
 */
#include "app/TerminationSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {
// Read and write ends of the self-pipe; the handler reads only these plain ints.
int pipeFds[2] = {-1, -1};

extern "C" void OnTerminationSignal(int) {
    // The write may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a pending request, so a failed write loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
    errno = savedErrno;
}

void SetHandler(int signalNumber, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &action, nullptr);
}
} // namespace

TTerminationSignals::TTerminationSignals(QObject* parent) : QObject(parent) {
    // Non-blocking on both ends: the handler cannot hang on a full pipe, and ReadPipe's loop ends
    // once the pipe is empty.
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("cannot create the signal pipe");
    FNotifier = std::make_unique<QSocketNotifier>(pipeFds[0], QSocketNotifier::Read);
    connect(FNotifier.get(), &QSocketNotifier::activated, this, &TTerminationSignals::ReadPipe);
    SetHandler(SIGTERM, OnTerminationSignal);
    SetHandler(SIGINT, OnTerminationSignal);
}

TTerminationSignals::~TTerminationSignals() {
    SetHandler(SIGTERM, SIG_DFL);
    SetHandler(SIGINT, SIG_DFL);
    FNotifier.reset();
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    pipeFds[0] = pipeFds[1] = -1;
}

void TTerminationSignals::ReadPipe() {
    char buffer[64];
    // Signals that arrive close together are drained at once and give a single Requested.
    while (::read(pipeFds[0], buffer, sizeof buffer) > 0) {
    }
    Q_EMIT Requested();
}
