#include "web/WebServer.h"

#include "web/WebEvents.h"
#include "web/WebHeaders.h"
#include "web/WebListener.h"

#include <QCoreApplication>
#include <csignal>
#include <httplib.h>

namespace {

const std::string kKeyField = "key";
const std::string kKeyCookie = "tesmora_key";
// The browser keeps the key until a new one is made: 400 days, the longest Chromium keeps any.
const std::string kKeyCookieAttributes = "; Path=/; HttpOnly; SameSite=Strict; Max-Age=34560000";
constexpr int kMaxRequestsPerConnection = 1000;

// The connection this worker serves: cpp-httplib runs the routes and the replies on it, and an
// event stream sends each event at once and watches its socket for the browser going.
thread_local TWebStream* tServed = nullptr;

// The value of the cookie name in the request's Cookie headers; null when it has none.
std::optional<std::string> CookieValue(const httplib::Request& req, const std::string& name) {
    const auto range = req.headers.equal_range("Cookie");
    for (auto it = range.first; it != range.second; ++it) {
        const std::string& line = it->second;
        std::size_t start = 0;
        while (start < line.size()) {
            std::size_t end = line.find(';', start);
            if (end == std::string::npos)
                end = line.size();
            const std::size_t begin = line.find_first_not_of(' ', start);
            if (begin < end && line.compare(begin, name.size(), name) == 0 &&
                begin + name.size() < end && line[begin + name.size()] == '=')
                return line.substr(begin + name.size() + 1, end - begin - name.size() - 1);
            start = end + 1;
        }
    }
    return std::nullopt;
}

// cpp-httplib's Server ignores SIGPIPE for the whole process when it is made; every write of the
// web server says MSG_NOSIGNAL instead, so the program's own handling stays as it was.
class TKeepSigpipe {
public:
    TKeepSigpipe() { sigaction(SIGPIPE, nullptr, &FBefore); }
    ~TKeepSigpipe() { sigaction(SIGPIPE, &FBefore, nullptr); }
    TKeepSigpipe(const TKeepSigpipe&) = delete;
    TKeepSigpipe& operator=(const TKeepSigpipe&) = delete;

private:
    struct sigaction FBefore {};
};

} // namespace

// cpp-httplib's parsing and replies on the connections of TWebListener. It never listens itself:
// Serve runs its request loop on one TWebStream. svr_sock_ only tells cpp-httplib's streamed
// replies whether the server still runs, so it holds the listening socket until Close.
class TWebHttp final : public httplib::Server {
public:
    TWebHttp(const TWebLimits& limits, int listenSocket) : FLimits(limits) {
        svr_sock_ = listenSocket;
    }
    ~TWebHttp() override { Close(); }
    TWebHttp(const TWebHttp&) = delete;
    TWebHttp& operator=(const TWebHttp&) = delete;

    void Close() { svr_sock_ = INVALID_SOCKET; }

    // Requests on stream until the peer closes, the idle time runs out or the server stops.
    void Serve(TWebStream& stream) {
        static const std::string tooLarge = WebClosingReply(431, "Request Header Fields Too Large");
        tServed = &stream;
        for (int served = 0; served < kMaxRequestsPerConnection; ++served) {
            const auto wait = served == 0 ? FLimits.IdleTimeout : FLimits.KeepAliveIdle;
            switch (stream.WaitForHead(FLimits.MaxHeadBytes, wait)) {
            case TWebStream::THead::Closed:
                return;
            case TWebStream::THead::TooLarge:
                if (stream.WriteAll(tooLarge))
                    stream.Linger();
                return;
            case TWebStream::THead::Ready:
                break;
            }
            const bool last = served + 1 == kMaxRequestsPerConnection;
            bool closed = false;
            bool parsed = false;
            bool unread = false;
            const bool ok = process_request(stream, last, closed, [&](httplib::Request& req) {
                parsed = true;
                // A body is never read, so what follows the head is no next request.
                unread = req.method != "GET" && req.method != "HEAD";
            });
            if (!stream.Flush())
                return;
            // After a head that could not be parsed (400, 414) nothing on it can be trusted.
            if (ok && (unread || !parsed))
                stream.Linger();
            if (!ok || closed || unread || !parsed)
                return;
        }
    }

private:
    const TWebLimits FLimits;
};

struct TWebServer::Impl {
    Impl(TWebLimits limits, TWebClock clock)
        : Limits(limits), Access(limits.WrongKeysPerMinute, std::move(clock)),
          Events(limits.MaxQueuedEvents) {}

    httplib::Server::HandlerResponse Handle(const httplib::Request& req, httplib::Response& res);
    void Dispatch(const httplib::Request& req, TWebTarget target, httplib::Response& res,
                  std::uint64_t generation);
    void Tell(TWebVisit visit, const std::string& address) const {
        if (Visitor)
            Visitor(visit, address);
    }

    const TWebLimits Limits;
    TWebAccess Access;
    TWebEventHub Events;
    std::map<std::string, TWebRoute> Routes;
    TWebVisitor Visitor;
    // Set and reset by the thread that starts and stops; read by the workers only while running.
    std::unique_ptr<TWebListener> Listener;
    std::unique_ptr<TWebHttp> Http;
};

httplib::Server::HandlerResponse TWebServer::Impl::Handle(const httplib::Request& req,
                                                          httplib::Response& res) {
    // Before the key is checked: a key change after this point closes the stream at once.
    const std::uint64_t generation = Events.Generation();
    std::optional<TWebTarget> target = ParseWebTarget(req.target);
    const std::string* queryKey = target ? target->Field(kKeyField) : nullptr;
    const auto cookie = CookieValue(req, kKeyCookie);

    switch (Access.Check(req.remote_addr, queryKey, cookie ? &*cookie : nullptr)) {
    case TWebVerdict::Locking:
        Tell(TWebVisit::LockedOut, req.remote_addr);
        [[fallthrough]];
    case TWebVerdict::Locked:
        res.status = 429;
        res.set_header("Retry-After", "60");
        break;
    case TWebVerdict::Unauthorized:
        res.status = 401;
        break;
    case TWebVerdict::KeyAccepted: {
        res.set_header("Set-Cookie", kKeyCookie + "=" + *queryKey + kKeyCookieAttributes);
        std::erase_if(target->Query, [](const auto& field) { return field.first == kKeyField; });
        const std::string clean = WebTargetText(*target);
        res.set_header("Cache-Control", "no-store");
        if (req.get_header_value("Sec-Fetch-Site") == "cross-site") {
            // Opened from another site's link, a browser would not send a SameSite=Strict cookie
            // on the redirected request; the page's own refresh is a same-site one.
            res.status = 200;
            res.set_content(
                "<!doctype html><meta http-equiv=\"refresh\" content=\"0; url=" + clean + "\">",
                "text/html; charset=utf-8");
        } else {
            res.status = 303;
            res.set_header("Location", clean);
        }
        Tell(TWebVisit::KeyAccepted, req.remote_addr);
        break;
    }
    case TWebVerdict::Allowed:
        if (target)
            Dispatch(req, std::move(*target), res, generation);
        else
            res.status = 400;
        break;
    }
    return httplib::Server::HandlerResponse::Handled;
}

void TWebServer::Impl::Dispatch(const httplib::Request& req, TWebTarget target,
                                httplib::Response& res, std::uint64_t generation) {
    if (req.method != "GET" && req.method != "HEAD") {
        res.status = 405;
        res.set_header("Allow", "GET, HEAD");
        return;
    }
    if (target.Path == "/events") {
        auto stream = Events.Subscribe(generation);
        const auto ping = Limits.EventPing;
        res.set_header("Cache-Control", "no-store");
        res.set_chunked_content_provider(
            "text/event-stream",
            [stream, ping, served = tServed](std::size_t, httplib::DataSink& sink) {
                std::string text;
                // A closed stream ends the reply and its connection; the browser reconnects.
                return served->Flush() && stream->Next(text, ping, served->socket()) &&
                       sink.write(text.data(), text.size());
            });
        return;
    }
    const auto route = Routes.find(target.Path);
    if (route == Routes.end()) {
        res.status = 404;
        return;
    }
    std::erase_if(target.Query, [](const auto& field) { return field.first == kKeyField; });
    const TWebRequest request{req.method, std::move(target), req.remote_addr};
    TWebReply reply = route->second(request);
    res.status = reply.Status;
    for (const auto& [name, value] : reply.Headers)
        res.set_header(name, value);
    if (reply.Body.isEmpty())
        return;
    const auto size = static_cast<std::size_t>(reply.Body.size());
    res.set_content_provider(size, reply.ContentType,
                             [body = std::move(reply.Body)](std::size_t offset, std::size_t length,
                                                            httplib::DataSink& sink) {
                                 return sink.write(body.constData() + offset, length);
                             });
}

TWebServer::TWebServer(TWebLimits limits, TWebClock clock)
    : F(std::make_unique<Impl>(limits, std::move(clock))) {}

TWebServer::~TWebServer() {
    Stop();
}

void TWebServer::AddRoute(const std::string& path, TWebRoute route) {
    F->Routes[path] = std::move(route);
}

void TWebServer::SetVisitor(TWebVisitor visitor) {
    F->Visitor = std::move(visitor);
}

QString TWebServer::Start(quint16 port, bool listenLan, const std::string& key) {
    if (F->Listener)
        return QCoreApplication::translate("TWebServer", "ウェブサーバーはすでに動作しています。");
    const auto bytes = DecodeWebKey(key);
    if (!bytes)
        return QCoreApplication::translate("TWebServer", "ウェブサーバーの鍵が正しくありません。");
    F->Access.SetKey(*bytes);

    auto listener = std::make_unique<TWebListener>(
        F->Limits.MaxConnections,
        TWebStream::TTimeouts{F->Limits.IdleTimeout, F->Limits.WriteTimeout});
    const QString error = listener->Bind(listenLan ? "0.0.0.0" : "127.0.0.1", port);
    if (!error.isEmpty())
        return error;

    std::unique_ptr<TWebHttp> http;
    {
        const TKeepSigpipe keep;
        http = std::make_unique<TWebHttp>(F->Limits, listener->Socket());
    }
    httplib::Headers headers;
    for (const auto& [name, value] : kWebSecurityHeaders)
        headers.emplace(name, value);
    http->set_default_headers(std::move(headers));
    http->set_keep_alive_max_count(kMaxRequestsPerConnection);
    // Only what its Keep-Alive header tells the browser: Serve keeps to the limits itself.
    http->set_keep_alive_timeout(
        std::chrono::duration_cast<std::chrono::seconds>(F->Limits.KeepAliveIdle).count());
    http->set_pre_routing_handler(
        [impl = F.get()](const httplib::Request& req, httplib::Response& res) {
            return impl->Handle(req, res);
        });
    // Without it cpp-httplib puts the exception's text in a header.
    http->set_exception_handler([](const httplib::Request&, httplib::Response& res,
                                   std::exception_ptr) { res.status = 500; });

    F->Events.Open();
    F->Http = std::move(http);
    F->Listener = std::move(listener);
    F->Listener->Run([http = F->Http.get()](TWebStream& stream) { http->Serve(stream); });
    return {};
}

void TWebServer::Stop() {
    if (!F->Listener)
        return;
    F->Http->Close();
    F->Events.Shut();
    F->Listener->Stop();
    F->Listener.reset();
    F->Http.reset();
}

bool TWebServer::Running() const {
    return F->Listener != nullptr;
}

quint16 TWebServer::Port() const {
    return F->Listener ? F->Listener->Port() : 0;
}

bool TWebServer::SetKey(const std::string& key) {
    const auto bytes = DecodeWebKey(key);
    if (!bytes)
        return false;
    F->Access.SetKey(*bytes);
    F->Events.CloseAll();
    return true;
}

void TWebServer::Publish(const std::string& eventName, const std::string& jsonData) {
    F->Events.Publish(eventName, jsonData);
}

int TWebServer::EventStreams() const {
    return F->Events.Streams();
}

int TWebServer::Connections() const {
    return F->Listener ? F->Listener->Connections() : 0;
}

bool TWebServer::WaitForConnections(int count, std::chrono::milliseconds timeout) const {
    return F->Listener ? F->Listener->WaitForConnections(count, timeout) : count == 0;
}

std::string TWebRequest::Field(std::string_view name) const {
    const std::string* value = Target.Field(name);
    return value ? *value : std::string();
}

TWebReply TWebReply::NotFound() {
    TWebReply reply;
    reply.Status = 404;
    return reply;
}
