#pragma once
// The Server-Sent Events of /events: every open stream gets each published event. A stream sleeps
// in poll on a descriptor of its own and on its browser's socket, so that an idle browser costs no
// processor time, and it wakes at once for an event, when the server stops or the key changes,
// and when the browser goes. Any thread.
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// One browser's stream: the events not yet written to it.
class TWebEventStream {
public:
    explicit TWebEventStream(std::size_t maxQueued);
    ~TWebEventStream();
    TWebEventStream(const TWebEventStream&) = delete;
    TWebEventStream& operator=(const TWebEventStream&) = delete;

    // Waits up to ping for the next text to write: an event, or a comment line when nothing came
    // (it finds dead connections and keeps routers from dropping a quiet one). False when the
    // stream is closed, or peer (a socket, -1 for none) was closed or sent anything: a browser
    // sends nothing more on its event stream.
    bool Next(std::string& text, std::chrono::milliseconds ping, int peer = -1);
    void Push(const std::string& text);
    void Close();

private:
    void Wake() const;

    const std::size_t FMaxQueued;
    const int FWakeFd; // an eventfd, readable while something is for the stream
    std::mutex FLock;
    std::deque<std::string> FQueued;
    bool FClosed = false;
};

class TWebEventHub {
public:
    explicit TWebEventHub(std::size_t maxQueued) : FMaxQueued(maxQueued) {}

    // Taken before a request's key is checked, and handed to Subscribe: a key change in between
    // gives a closed stream, so that no stream outlives the key it was opened with.
    std::uint64_t Generation() const;
    std::shared_ptr<TWebEventStream> Subscribe(std::uint64_t generation);
    // eventName and data are written as one event; a line break in data starts another "data:"
    // line, one in the name is dropped, so that neither can forge an event.
    void Publish(std::string_view eventName, std::string_view data);
    // Closes every open stream; later ones open as usual (a new key).
    void CloseAll();
    // Closes every open stream and every later one until Open (the server stops).
    void Shut();
    void Open();
    int Streams() const;

private:
    std::vector<std::shared_ptr<TWebEventStream>> Live();

    const std::size_t FMaxQueued;
    mutable std::mutex FLock;
    std::vector<std::weak_ptr<TWebEventStream>> FStreams;
    std::uint64_t FGeneration = 0;
    bool FShut = false;
};

// The text of one event as it goes on the wire.
std::string WebEventText(std::string_view eventName, std::string_view data);
