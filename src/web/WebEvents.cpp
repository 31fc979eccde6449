/*
 * Carries published events to the open streams. Publish formats an event once and pushes it to the
 * live streams; the thread in Next takes queued text out, or sleeps in poll until the stream's
 * eventfd, its peer or the ping time wakes it. The hub keeps weak pointers, so a stream lives as
 * long as its subscriber holds it. Live turns them into strong ones under the hub's lock, and the
 * streams are then pushed to or closed without that lock.
 */
#include "web/WebEvents.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// The first text of every stream: the browser's reconnection delay, and a line that sends the
// reply's headers at once, so that a client knows it is subscribed.
const std::string kStreamOpening = "retry: 3000\n: ready\n\n";
const std::string kStreamPing = ": ping\n\n";

} // namespace

TWebEventStream::TWebEventStream(std::size_t maxQueued)
    : FMaxQueued(maxQueued), FWakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    // Queued like an event, so the first Next returns at once; until then it takes one of the
    // FMaxQueued places.
    FQueued.push_back(kStreamOpening);
}

TWebEventStream::~TWebEventStream() {
    if (FWakeFd >= 0)
        close(FWakeFd);
}

void TWebEventStream::Wake() const {
    const std::uint64_t one = 1;
    // The result can be ignored: the write fails for a full counter, and then the descriptor is
    // readable already.
    [[maybe_unused]] const auto written = ::write(FWakeFd, &one, sizeof one);
}

bool TWebEventStream::Next(std::string& text, std::chrono::milliseconds ping, int peer) {
    // Fixed once, so that wakeups without text, such as an interrupted poll, do not start the wait
    // afresh.
    const auto deadline = std::chrono::steady_clock::now() + ping;
    for (;;) {
        {
            std::lock_guard lock(FLock);
            // Tested before the queue, so a closed stream ends without handing out what is still
            // queued.
            if (FClosed || FWakeFd < 0)
                return false;
            if (!FQueued.empty()) {
                text = std::move(FQueued.front());
                FQueued.pop_front();
                // Whatever else has come goes out in the same write.
                while (!FQueued.empty()) {
                    text += FQueued.front();
                    FQueued.pop_front();
                }
                return true;
            }
        }
        // Rounded up, so that 0.4 ms left still waits 1 ms instead of ending the wait early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            text = kStreamPing;
            return true;
        }
        pollfd fds[2] = {{FWakeFd, POLLIN, 0}, {peer, POLLIN | POLLRDHUP, 0}};
        const int ready = poll(fds, peer >= 0 ? 2 : 1, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR)
            return false;
        if (peer >= 0 && fds[1].revents != 0)
            return false;
        // Reading sets the counter back to zero; otherwise poll would return at once forever. A
        // Push just before this is not lost, since it queues its text before waking and the loop
        // looks at the queue next.
        std::uint64_t count = 0;
        [[maybe_unused]] const auto read = ::read(FWakeFd, &count, sizeof count);
    }
}

void TWebEventStream::Push(const std::string& text) {
    {
        std::lock_guard lock(FLock);
        if (FClosed)
            return;
        // A browser that stopped reading is dropped instead of queued for without end; it
        // reconnects and reloads what it shows.
        if (FQueued.size() >= FMaxQueued)
            FClosed = true;
        else
            FQueued.push_back(text);
    }
    Wake();
}

void TWebEventStream::Close() {
    {
        std::lock_guard lock(FLock);
        FClosed = true;
    }
    Wake();
}

std::uint64_t TWebEventHub::Generation() const {
    std::lock_guard lock(FLock);
    return FGeneration;
}

std::shared_ptr<TWebEventStream> TWebEventHub::Subscribe(std::uint64_t generation) {
    auto stream = std::make_shared<TWebEventStream>(FMaxQueued);
    std::lock_guard lock(FLock);
    // Compared under the lock that CloseAll raises the generation under. A stream is thus either
    // listed before the raise, and closed by CloseAll, or refused here.
    if (FShut || generation != FGeneration) {
        stream->Close();
        return stream;
    }
    std::erase_if(FStreams, [](const auto& weak) { return weak.expired(); });
    FStreams.push_back(stream);
    return stream;
}

std::vector<std::shared_ptr<TWebEventStream>> TWebEventHub::Live() {
    std::vector<std::shared_ptr<TWebEventStream>> live;
    std::lock_guard lock(FLock);
    for (const auto& weak : FStreams)
        if (auto stream = weak.lock())
            live.push_back(std::move(stream));
    return live;
}

void TWebEventHub::Publish(std::string_view eventName, std::string_view data) {
    const std::string text = WebEventText(eventName, data);
    for (const auto& stream : Live())
        stream->Push(text);
}

void TWebEventHub::CloseAll() {
    {
        std::lock_guard lock(FLock);
        ++FGeneration;
    }
    for (const auto& stream : Live())
        stream->Close();
}

void TWebEventHub::Shut() {
    {
        std::lock_guard lock(FLock);
        FShut = true;
    }
    CloseAll();
}

void TWebEventHub::Open() {
    std::lock_guard lock(FLock);
    FShut = false;
}

int TWebEventHub::Streams() const {
    std::lock_guard lock(FLock);
    return static_cast<int>(std::count_if(FStreams.begin(), FStreams.end(),
                                          [](const auto& weak) { return !weak.expired(); }));
}

std::string WebEventText(std::string_view eventName, std::string_view data) {
    std::string text = "event: ";
    for (const char c : eventName)
        if (c != '\r' && c != '\n')
            text += c;
    text += "\ndata: ";
    for (std::size_t i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (c == '\r' || c == '\n') {
            // A CR LF pair is one line break: "a", CR LF, "b" gives two data lines, without an
            // empty one between them.
            if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n')
                ++i;
            text += "\ndata: ";
        } else {
            text += c;
        }
    }
    text += "\n\n";
    return text;
}
