#include "web/WebEvents.h"

#include <algorithm>

namespace {

// The first text of every stream: the browser's reconnection delay, and a line that sends the
// reply's headers at once, so that a client knows it is subscribed.
const std::string kStreamOpening = "retry: 3000\n: ready\n\n";
const std::string kStreamPing = ": ping\n\n";

} // namespace

TWebEventStream::TWebEventStream(std::size_t maxQueued) : FMaxQueued(maxQueued) {
    FQueued.push_back(kStreamOpening);
}

bool TWebEventStream::Next(std::string& text, std::chrono::milliseconds ping) {
    std::unique_lock lock(FLock);
    FWake.wait_for(lock, ping, [this] { return FClosed || !FQueued.empty(); });
    if (FClosed)
        return false;
    if (FQueued.empty()) {
        text = kStreamPing;
        return true;
    }
    text = std::move(FQueued.front());
    FQueued.pop_front();
    // Whatever else has come goes out in the same write.
    while (!FQueued.empty()) {
        text += FQueued.front();
        FQueued.pop_front();
    }
    return true;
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
    FWake.notify_one();
}

void TWebEventStream::Close() {
    {
        std::lock_guard lock(FLock);
        FClosed = true;
    }
    FWake.notify_one();
}

std::uint64_t TWebEventHub::Generation() const {
    std::lock_guard lock(FLock);
    return FGeneration;
}

std::shared_ptr<TWebEventStream> TWebEventHub::Subscribe(std::uint64_t generation) {
    auto stream = std::make_shared<TWebEventStream>(FMaxQueued);
    std::lock_guard lock(FLock);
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
