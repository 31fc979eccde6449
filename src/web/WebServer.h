#pragma once
// The web server that lets a phone on the home network see the camera strip live, browse the
// saved pictures and hear the eruption alarm. Off until Start; it runs on threads of its own,
// never the interface thread. Every request needs the access key: "?key=..." once (answered with
// a redirect that sets the key's cookie and drops it from the address) or that cookie.
// /events is the Server-Sent Events stream of Publish; every other path goes to its route.
#include "web/WebAccess.h"
#include "web/WebTarget.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct TWebRequest {
    std::string Method; // GET or HEAD
    TWebTarget Target;  // without the key
    std::string RemoteAddress;

    // The first value of the query field name; empty when there is none.
    std::string Field(std::string_view name) const;
};

struct TWebReply {
    int Status = 200;
    std::string ContentType = "text/plain; charset=utf-8";
    // Sent as it is, from this buffer (a picture's saved bytes are never copied or re-encoded).
    QByteArray Body;
    std::vector<std::pair<std::string, std::string>> Headers;

    static TWebReply NotFound();
};

using TWebRoute = std::function<TWebReply(const TWebRequest&)>;

struct TWebLimits {
    int MaxConnections = 32;              // more are answered 503 and closed
    std::size_t MaxHeadBytes = 16 * 1024; // request line and headers; more: 431
    // For a new connection's first request, and for any byte of a reply to be taken.
    std::chrono::milliseconds IdleTimeout{30000};
    // Between two requests on one connection: a browser keeps several connections open after a
    // page, and the held ones count against MaxConnections.
    std::chrono::milliseconds KeepAliveIdle{5000};
    std::chrono::milliseconds WriteTimeout{10000};
    std::chrono::milliseconds EventPing{15000}; // a quiet event stream's comment line
    int WrongKeysPerMinute = 10;                // one more locks the address out for a minute
    std::size_t MaxQueuedEvents = 256;          // per stream; a browser further behind is dropped
};

// What the server tells of its visitors, on its own threads.
enum class TWebVisit {
    KeyAccepted, // a browser came in with the key in its address
    LockedOut,   // an address gave too many wrong keys and is locked out for a minute
};
using TWebVisitor = std::function<void(TWebVisit visit, const std::string& address)>;

class TWebServer {
public:
    explicit TWebServer(
        TWebLimits limits = {}, TWebClock clock = [] { return std::chrono::steady_clock::now(); });
    // Stops.
    ~TWebServer();
    TWebServer(const TWebServer&) = delete;
    TWebServer& operator=(const TWebServer&) = delete;

    // The route of one path (decoded, without the query). Only while stopped.
    void AddRoute(const std::string& path, TWebRoute route);
    // Told of every visit worth telling the user of; only while stopped.
    void SetVisitor(TWebVisitor visitor);

    // Listens on every IPv4 address (listenLan) or on 127.0.0.1 only; port 0 takes any free port.
    // Returns an empty text when it runs, otherwise why it does not, for the user. The calls from
    // Start to Stop come from one thread.
    QString Start(quint16 port, bool listenLan, const std::string& key);
    // Closes every connection, event streams included, and returns when its threads have ended.
    void Stop();
    bool Running() const;
    quint16 Port() const;

    // The key from now on: the old one is refused from the next request, and the event streams
    // opened with it are closed. False (and the key kept) when key is not a key. Any thread.
    bool SetKey(const std::string& key);
    // Sends an event to every open /events stream. Any thread.
    void Publish(const std::string& eventName, const std::string& jsonData);

    int EventStreams() const;
    int Connections() const;
    // Waits until exactly count connections are open; false on timeout.
    bool WaitForConnections(int count, std::chrono::milliseconds timeout) const;

private:
    struct Impl;
    std::unique_ptr<Impl> F;
};
