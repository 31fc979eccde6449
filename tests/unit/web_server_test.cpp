// The web server over real sockets on 127.0.0.1: the key and its cookie, the lockout, the
// headers, the bounds on connections, heads and idle time, the event stream and the stop.
#include "WebTestClient.h"
#include "web/WebKey.h"
#include "web/WebServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <future>
#include <memory>
#include <sodium.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr auto kGuard = 10s; // only a broken server waits this long

// The key must be a valid one, as the decoded value is used without a check. sodium_bin2hex writes
// two digits for each byte and a closing zero, hence the extra character that is removed again.
std::string HexKey(const std::string& key) {
    const auto bytes = DecodeWebKey(key);
    std::string hex(bytes->size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes->data(), bytes->size());
    hex.pop_back();
    return hex;
}

// Used on refusals, redirects and event streams as well as on pages, because the headers must not
// depend on which part of the server answers.
void ExpectSecurityHeaders(const TRawReply& reply) {
    EXPECT_EQ(reply.Header("content-security-policy"), "default-src 'self'");
    EXPECT_EQ(reply.Header("x-content-type-options"), "nosniff");
    EXPECT_EQ(reply.Header("referrer-policy"), "no-referrer");
}

// Runs a real server with three small routes and a clock the tests move by hand. Tests talk to it
// through Get, Exchange or a raw TTestSocket, and look at RouteCalls and the recorded visits to
// see what got through.
class WebServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Bytes that text handling would change or cut short.
        Picture = QByteArray("\xff\xd8\xff\xe0\0\r\n\r\n\x80jpeg\0\xff\xd9", 18);
        StartServer();
    }

    // A test that needs other limits has to reset Server, change Limits and call this again, since
    // the limits are handed over when the server is constructed. The routes and the visitor are
    // set before Start, so no request can arrive without them.
    void StartServer() {
        // The server reads its time as Epoch plus Now, so a lockout of a minute is tested without
        // waiting for it.
        Server = std::make_unique<TWebServer>(Limits, [this] { return Epoch + Now.load(); });
        // This route and the picture route count their calls, which lets a test show that a
        // refused request reached neither of them.
        Server->AddRoute("/", [this](const TWebRequest&) {
            ++RouteCalls;
            TWebReply reply;
            reply.ContentType = "text/html; charset=utf-8";
            reply.Body = "<p>strip</p>";
            return reply;
        });
        Server->AddRoute("/picture", [this](const TWebRequest&) {
            ++RouteCalls;
            TWebReply reply;
            reply.ContentType = "image/jpeg";
            reply.Body = Picture;
            return reply;
        });
        // Answers with both fields around a bar, so a key that got through to the route would
        // appear after it.
        Server->AddRoute("/echo", [](const TWebRequest& request) {
            TWebReply reply;
            reply.Body =
                QByteArray::fromStdString(request.Field("camera") + "|" + request.Field("key"));
            return reply;
        });
        // The lock is needed because the server reports visits while the test's own thread may be
        // reading the list.
        Server->SetVisitor([this](TWebVisit visit, const std::string& address) {
            std::lock_guard lock(VisitLock);
            Visits.emplace_back(visit, address);
        });
        // Port 0 lets the system choose a free port, so test runs do not collide; the chosen one
        // is read back afterwards. An empty text from Start means success.
        ASSERT_EQ(Server->Start(0, false, Key), QString());
        Port = Server->Port();
    }

    // Another cookie stands in front, so the server has to find the key among several.
    std::string Cookie(const std::string& key) const {
        return "Cookie: theme=dark; tesmora_key=" + key + "\r\n";
    }
    TRawReply Get(const std::string& target, const std::string& headers = {},
                  const char* from = "127.0.0.1") const {
        return Exchange(Port, GetRequest(target, headers), from);
    }
    // An open /events stream that has been told it is subscribed.
    std::unique_ptr<TTestSocket> OpenEvents(const std::string& key) const {
        auto socket = std::make_unique<TTestSocket>(Port);
        socket->Send("GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n" + Cookie(key) + "\r\n");
        // Returning only after the ready line makes sure the stream is subscribed; an event
        // published sooner could be missed.
        socket->ReadUntil(": ready\n\n", kGuard);
        return socket;
    }
    // Empties the list as it reads it, so each call gives only the visits since the one before.
    std::vector<std::pair<TWebVisit, std::string>> TakeVisits() {
        std::lock_guard lock(VisitLock);
        return std::exchange(Visits, {});
    }

    TWebLimits Limits;
    const std::chrono::steady_clock::time_point Epoch = std::chrono::steady_clock::now();
    // The offset from Epoch. It is atomic because the test changes it while the server's threads
    // read the clock.
    std::atomic<std::chrono::steady_clock::duration> Now{};
    std::atomic<int> RouteCalls{0};
    QByteArray Picture;
    const std::string Key = MakeWebKey();
    std::mutex VisitLock;
    std::vector<std::pair<TWebVisit, std::string>> Visits;
    // Declared after the lock, the visits, the picture and the clock values that its callbacks
    // use. Members are destroyed in reverse order, so the server goes first and no callback can
    // touch a member that is already gone.
    std::unique_ptr<TWebServer> Server;
    quint16 Port = 0;
};

TEST(WebKeyTest, KeysAreRandomAndReadBackInBothForms) {
    const std::string key = MakeWebKey();
    // A key is 16 bytes: 22 characters of unpadded base64, or 32 hex digits in the other form.
    EXPECT_EQ(key.size(), 22u);
    EXPECT_NE(key, MakeWebKey());
    ASSERT_TRUE(DecodeWebKey(key));
    EXPECT_EQ(DecodeWebKey(HexKey(key)), DecodeWebKey(key));
    // One character too few, one too many, padding, a plus sign that the URL alphabet lacks, a
    // last digit that is not hex, and nothing at all.
    for (const std::string& bad :
         {key.substr(0, 21), key + "A", key.substr(0, 21) + "=", key.substr(0, 21) + "+",
          HexKey(key).substr(0, 31) + "g", std::string()})
        EXPECT_FALSE(DecodeWebKey(bad)) << bad;
}

TEST_F(WebServerTest, RequestsWithoutTheKeyGetA401AndNothingElse) {
    // A well-formed key that is not this server's, so the refusal has to come from comparing and
    // not from decoding.
    const std::string other = MakeWebKey();
    struct TCase {
        const char* Name;
        std::string Target;
        std::string Headers;
    };
    // The key counts only under its exact names, "key" in the address and "tesmora_key" in the
    // cookie, so a cookie whose name merely ends that way does not match. A key in the address is
    // judged alone, even if the cookie beside it is right. The broken address gets 401 here
    // although it holds the right key; with the right cookie the same path gets 400 in the test of
    // the security headers.
    const TCase cases[] = {
        {"no key", "/", ""},
        {"wrong key in the address", "/?key=" + other, ""},
        {"wrong key in the cookie", "/picture", Cookie(other)},
        {"key cut short", "/?key=" + Key.substr(0, 21), ""},
        {"key under another field", "/?k=" + Key, ""},
        {"key in another cookie", "/", "Cookie: key=" + Key + "; xtesmora_key=" + Key + "\r\n"},
        {"wrong address key beats the right cookie", "/?key=" + other, Cookie(Key)},
        {"the event stream", "/events", ""},
        {"a broken address", "/%zz?key=" + Key, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TRawReply reply = Get(c.Target, c.Headers);
        EXPECT_EQ(reply.Status, 401);
        EXPECT_EQ(reply.Body, "");
        EXPECT_EQ(reply.Header("set-cookie"), "");
        ExpectSecurityHeaders(reply);
    }
    EXPECT_EQ(RouteCalls, 0);
    EXPECT_EQ(Server->EventStreams(), 0);
}

TEST_F(WebServerTest, KeyInTheAddressSetsTheCookieAndIsDroppedFromIt) {
    // Both written forms open the server, and the cookie holds the key in the form it was sent.
    for (const std::string& key : {Key, HexKey(Key)}) {
        SCOPED_TRACE(key);
        const int calls = RouteCalls;
        const TRawReply redirect = Get("/echo?camera=%E6%B5%85+a&key=" + key + "&x=1");
        EXPECT_EQ(redirect.Status, 303);
        // The query is decoded and written anew without the key: the plus comes back as %20, and
        // the other fields keep their order.
        EXPECT_EQ(redirect.Header("location"), "/echo?camera=%E6%B5%85%20a&x=1");
        ExpectSecurityHeaders(redirect);
        const std::string cookie = redirect.Header("set-cookie");
        EXPECT_EQ(cookie.substr(0, cookie.find(';')), "tesmora_key=" + key);
        // HttpOnly keeps scripts on the page from reading the key, and SameSite=Strict keeps the
        // browser from sending it with requests that other sites start.
        for (const char* attribute : {"; HttpOnly", "; SameSite=Strict", "; Path=/"})
            EXPECT_NE(cookie.find(attribute), std::string::npos) << attribute;
        EXPECT_EQ(RouteCalls, calls);

        // Follows the redirect by hand, sending the cookie as a browser would.
        const TRawReply echo = Get(redirect.Header("location"), Cookie(key));
        EXPECT_EQ(echo.Status, 200);
        EXPECT_EQ(echo.Body, "\xE6\xB5\x85 a|") << "the route never sees the key";
        const TRawReply picture = Get("/picture", Cookie(key));
        EXPECT_EQ(picture.Status, 200);
        EXPECT_EQ(picture.Body, Picture.toStdString());
        EXPECT_EQ(picture.Header("content-type"), "image/jpeg");
        ExpectSecurityHeaders(picture);
    }
    // With the key as the only field, the question mark goes too.
    EXPECT_EQ(Get("/?key=" + Key).Header("location"), "/");
    const auto visits = TakeVisits();
    // One visit for each key taken from an address: two in the loop and one just above. Requests
    // that came with the cookie add none.
    ASSERT_EQ(visits.size(), 3u);
    EXPECT_EQ(visits[0], std::pair(TWebVisit::KeyAccepted, std::string("127.0.0.1")));
}

TEST_F(WebServerTest, OpenedFromAnotherSiteTheKeyIsTakenByARefreshOfThePagesOwn) {
    // After a redirect that began on another site, a browser would hold back a SameSite=Strict
    // cookie and the next request would get 401. The server therefore answers with a page that
    // sets the cookie and reloads itself, and that second request comes from its own site.
    const TRawReply reply = Get("/echo?camera=a&key=" + Key, "Sec-Fetch-Site: cross-site\r\n");
    EXPECT_EQ(reply.Status, 200);
    const std::string cookie = reply.Header("set-cookie");
    EXPECT_EQ(cookie.substr(0, cookie.find(';')), "tesmora_key=" + Key);
    EXPECT_NE(cookie.find("; SameSite=Strict"), std::string::npos);
    EXPECT_NE(reply.Body.find("<meta http-equiv=\"refresh\" content=\"0; url=/echo?camera=a\">"),
              std::string::npos)
        << reply.Body;
    // Neither the refresh target nor the rest of the page may repeat the key.
    EXPECT_EQ(reply.Body.find(Key), std::string::npos);
    ExpectSecurityHeaders(reply);
    // "none" is what a browser sends for a typed address or a bookmark, so the plain redirect is
    // enough.
    EXPECT_EQ(Get("/?key=" + Key, "Sec-Fetch-Site: none\r\n").Status, 303);
}

TEST_F(WebServerTest, EveryAnswerCarriesTheSecurityHeaders) {
    struct TCase {
        int Status;
        std::string Request;
    };
    // The answers come from different stages: a route, an unknown path, addresses that are
    // refused, the method, the request line and the size of the head. A path starting with two
    // slashes is refused because a browser would read it as another host if it came back in a
    // redirect. The request line without a version gets 400 and not 401 although it carries no
    // key.
    const TCase cases[] = {
        {200, GetRequest("/", Cookie(Key))},
        {404, GetRequest("/nothing", Cookie(Key))},
        {400, GetRequest("/%zz", Cookie(Key))},
        {400, GetRequest("//elsewhere.example/", Cookie(Key))},
        {405, "POST / HTTP/1.1\r\nHost: x\r\n" + Cookie(Key) + "Content-Length: 3\r\n\r\nabc"},
        {400, "GET /\r\n\r\n"},
        {431, GetRequest("/", "X-Big: " + std::string(20000, 'a') + "\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Request.substr(0, 40));
        const TRawReply reply = Exchange(Port, c.Request);
        EXPECT_EQ(reply.Status, c.Status);
        ExpectSecurityHeaders(reply);
    }
    const TRawReply head = Exchange(
        Port, "HEAD /picture HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + Cookie(Key) + "\r\n");
    EXPECT_EQ(head.Status, 200);
    // HEAD must announce the size of the real picture while sending no body.
    EXPECT_EQ(head.Header("content-length"), std::to_string(Picture.size()));
    EXPECT_EQ(head.Body, "");
}

TEST_F(WebServerTest, RequestsSentTogetherOnOneConnectionAreEachAnswered) {
    TTestSocket socket(Port);
    const std::string keepAlive = "GET /picture HTTP/1.1\r\nHost: x\r\n" + Cookie(Key) + "\r\n";
    // All three requests go out in one write, so the server must keep what it read beyond the
    // first head and go on with it.
    socket.Send(keepAlive + keepAlive + GetRequest("/", Cookie(Key)));
    ASSERT_TRUE(socket.WaitClosed(kGuard));
    const std::string& all = socket.Received();
    std::size_t answers = 0;
    // Counts status lines instead of blank lines, because the picture itself contains a CR LF CR
    // LF.
    for (std::size_t at = all.find("HTTP/1.1 200"); at != std::string::npos;
         at = all.find("HTTP/1.1 200", at + 1))
        ++answers;
    EXPECT_EQ(answers, 3u);
    EXPECT_NE(all.find("<p>strip</p>"), std::string::npos);
}

TEST_F(WebServerTest, ElevenWrongKeysInAMinuteLockTheAddressOutForAMinute) {
    // The same wrong key is sent each time, and every repetition counts.
    const std::string wrong = "/?key=" + MakeWebKey();
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(Get(wrong).Status, 401) << i;
    EXPECT_TRUE(TakeVisits().empty());
    // Ten wrong keys are answered normally; the eleventh is the first to get 429 and starts the
    // lockout.
    const TRawReply locked = Get(wrong);
    EXPECT_EQ(locked.Status, 429);
    EXPECT_EQ(locked.Header("retry-after"), "60");
    ExpectSecurityHeaders(locked);
    // During the lockout the right key does not help either, in the address or in the cookie.
    EXPECT_EQ(Get("/?key=" + Key).Status, 429);
    EXPECT_EQ(Get("/", Cookie(Key)).Status, 429);
    EXPECT_EQ(Get("/", Cookie(Key), "127.0.0.2").Status, 200) << "another address";
    EXPECT_EQ(TakeVisits(),
              (std::vector{std::pair(TWebVisit::LockedOut, std::string("127.0.0.1"))}))
        << "told once, when the address is locked out";

    // The lockout began at second 0 and lasts 60 seconds: at 59 it still holds, at 60 it is over.
    Now = std::chrono::seconds(59);
    EXPECT_EQ(Get("/", Cookie(Key)).Status, 429);
    Now = std::chrono::seconds(60);
    EXPECT_EQ(Get("/", Cookie(Key)).Status, 200);
}

TEST_F(WebServerTest, OnlyWrongKeysWithinOneMinuteCount) {
    struct TBurst {
        int Second;
        int Count;
        bool WithKey; // a wrong key, or none at all
    };
    struct TCase {
        const char* Name;
        std::vector<TBurst> Bursts;
        int LastStatus;
    };
    // Six at second 0 and five at 59 make eleven within a minute, which locks. Ten at 0 and ten at
    // 60 do not, because the first ten no longer count once a full minute has passed. Twelve
    // requests without any key never add up to a lockout.
    const TCase cases[] = {
        {"eleven within a minute", {{0, 6, true}, {59, 5, true}}, 429},
        {"ten, then ten a minute later", {{0, 10, true}, {60, 10, true}}, 401},
        {"missing keys are no guesses", {{0, 12, false}}, 401},
    };
    int address = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string from = "127.0.0." + std::to_string(++address);
        int last = 0;
        for (const auto& burst : c.Bursts) {
            Now = std::chrono::seconds(burst.Second);
            // Only the status of the very last request is kept and compared.
            for (int i = 0; i < burst.Count; ++i)
                last = Get(burst.WithKey ? "/?key=" + MakeWebKey() : "/", {}, from.c_str()).Status;
        }
        EXPECT_EQ(last, c.LastStatus);
    }
}

TEST_F(WebServerTest, ANewKeyShutsTheOldOneOutAtOnce) {
    auto events = OpenEvents(Key);
    ASSERT_EQ(Server->EventStreams(), 1);
    const std::string newKey = MakeWebKey();
    // Changing the key also has to end the streams, since a stream checks its key only when it is
    // opened.
    ASSERT_TRUE(Server->SetKey(newKey));
    EXPECT_TRUE(events->WaitClosed(kGuard)) << "the stream opened with the old key";
    EXPECT_EQ(Get("/", Cookie(Key)).Status, 401);
    EXPECT_EQ(Get("/?key=" + Key).Status, 401);
    EXPECT_EQ(Get("/", Cookie(newKey)).Status, 200);

    // A text that does not decode is refused and leaves the current key in force.
    EXPECT_FALSE(Server->SetKey("not a key"));
    EXPECT_EQ(Get("/", Cookie(newKey)).Status, 200);
}

TEST_F(WebServerTest, HeadsBeyondSixteenKilobytesAreRefused) {
    auto lines = [](int count, std::size_t length) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "X-Filler-" + std::to_string(i) + ": " + std::string(length, 'f') + "\r\n";
        return text;
    };
    struct TCase {
        const char* Name;
        std::string Headers;
        int Status;
    };
    // Both ways of growing too large are covered, one long line and many short ones. Fifteen lines
    // of about 1,015 bytes make some 15,200, which leaves room below 16,384 for the request line
    // and the cookie.
    const TCase cases[] = {
        {"one header of 100 KB", "X-Big: " + std::string(100 * 1024, 'b') + "\r\n", 431},
        {"100 KB in short lines", lines(100, 1000), 431},
        {"15 KB in short lines", lines(15, 1000), 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Get("/", Cookie(Key) + c.Headers).Status, c.Status);
    }
    // Only the 15 KB request reached the route.
    EXPECT_EQ(RouteCalls, 1);
    EXPECT_EQ(Get("/", Cookie(Key)).Status, 200);
}

TEST_F(WebServerTest, ConnectionsBeyondThirtyTwoAreRefusedUntilOthersClose) {
    // Keeps every socket open, since a closed one would free its place for a later connection.
    std::vector<std::unique_ptr<TTestSocket>> held;
    for (int i = 0; i < 200; ++i) {
        held.push_back(std::make_unique<TTestSocket>(Port));
        // Connecting succeeds for all 200 because the system completes the handshake on its own;
        // the refusal shows only afterwards, as a 503.
        ASSERT_TRUE(held.back()->Connected()) << i;
    }
    ASSERT_TRUE(Server->WaitForConnections(32, kGuard));
    // Connections are taken in the order they were made: all after the first 32 are refused.
    for (std::size_t i = 32; i < held.size(); ++i) {
        ASSERT_TRUE(held[i]->WaitClosed(kGuard)) << i;
        // The 503 arrives although the client has not sent a request.
        const TRawReply refused = ParseRawReply(held[i]->Received());
        EXPECT_EQ(refused.Status, 503) << i;
        if (i == 32)
            ExpectSecurityHeaders(refused);
    }
    EXPECT_EQ(Server->Connections(), 32);
    // A held connection is still served, and events still reach the streams among them.
    held[5]->Send(GetRequest("/", Cookie(Key)));
    // This answer closes the connection and so gives up one of the 32 places.
    ASSERT_TRUE(held[5]->WaitClosed(kGuard));
    EXPECT_EQ(ParseRawReply(held[5]->Received()).Status, 200);
    held[6]->Send("GET /events HTTP/1.1\r\nHost: x\r\n" + Cookie(Key) + "\r\n");
    // The stream has to be subscribed before the event is published, or it would miss it.
    held[6]->ReadUntil(": ready\n\n", kGuard);
    Server->Publish("tiles", "{}");
    EXPECT_NE(held[6]->ReadUntil("event: tiles", kGuard).find("event: tiles"), std::string::npos);

    held.clear();
    // Waits until the server has noticed the closed sockets; a request sent earlier might still
    // find every place taken.
    ASSERT_TRUE(Server->WaitForConnections(0, kGuard));
    EXPECT_EQ(Get("/", Cookie(Key)).Status, 200);
}

TEST_F(WebServerTest, PublishedEventsReachEveryOpenStream) {
    std::vector<std::unique_ptr<TTestSocket>> streams;
    for (int i = 0; i < 3; ++i)
        streams.push_back(OpenEvents(Key));
    // The stream's first bytes are an ordinary reply head, so they can be parsed like any other
    // answer.
    const TRawReply head = ParseRawReply(streams[0]->Received());
    EXPECT_EQ(head.Status, 200);
    EXPECT_EQ(head.Header("content-type"), "text/event-stream");
    ExpectSecurityHeaders(head);
    ASSERT_EQ(Server->EventStreams(), 3);

    Server->Publish("tiles", R"({"camera":3})");
    Server->Publish("alarm", "{\n\"volcano\":\"Aso\"}");
    for (auto& stream : streams) {
        // Waits for the end of the second event. Events arrive in order, so the first must be in
        // the text by then.
        const std::string& got = stream->ReadUntil("\"Aso\"}\n\n", kGuard);
        EXPECT_NE(got.find("event: tiles\ndata: {\"camera\":3}\n\n"), std::string::npos);
        EXPECT_NE(got.find("event: alarm\ndata: {\ndata: \"volcano\":\"Aso\"}\n\n"),
                  std::string::npos);
    }
}

TEST_F(WebServerTest, StopClosesOpenStreamsAndConnectionsAtOnce) {
    // SetUp has already started a server with the default limits, so it has to go before one with
    // other limits is built.
    Server.reset();
    Limits.EventPing = std::chrono::minutes(10); // only the stop can end the wait
    StartServer();
    auto events = OpenEvents(Key);
    ASSERT_EQ(Server->EventStreams(), 1);
    TTestSocket idle(Port);
    // Connections are taken up in the background. Waiting for both makes sure that the stop meets
    // the silent one as well as the stream.
    ASSERT_TRUE(Server->WaitForConnections(2, kGuard));

    const auto started = std::chrono::steady_clock::now();
    auto stopped = std::async(std::launch::async, [this] { Server->Stop(); });
    ASSERT_EQ(stopped.wait_for(kGuard), std::future_status::ready);
    EXPECT_TRUE(events->WaitClosed(1s));
    EXPECT_TRUE(idle.WaitClosed(1s));
    // One second covers the stop and both closings, so neither may wait for an idle limit or a
    // ping.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
    EXPECT_FALSE(Server->Running());
    // The port itself must be free again, not merely unanswered.
    EXPECT_FALSE(TTestSocket(Port).Connected());

    // The same port again at once, as when the user switches the server back on.
    ASSERT_EQ(Server->Start(Port, false, Key), QString());
    // Routes and visitor survive a stop, so Start alone is enough to serve the page again.
    EXPECT_EQ(Get("/", Cookie(Key)).Status, 200);
}

TEST_F(WebServerTest, ABrowserThatGoesFreesItsStreamAtOnce) {
    Server.reset();
    Limits.EventPing = std::chrono::minutes(10); // no ping finds it gone
    StartServer();
    auto events = OpenEvents(Key);
    ASSERT_EQ(Server->Connections(), 1);
    events->Close();
    // Two seconds are far below the ping interval, so the server has to notice the closed socket
    // itself.
    EXPECT_TRUE(Server->WaitForConnections(0, 2s));
    EXPECT_EQ(Server->EventStreams(), 0);
}

TEST_F(WebServerTest, IdleConnectionsAreClosed) {
    Server.reset();
    // Real, short waits are used here, unlike in the lockout tests, where the clock is moved by
    // hand.
    Limits.IdleTimeout = 300ms;
    Limits.KeepAliveIdle = 100ms;
    StartServer();
    TTestSocket silent(Port);
    EXPECT_TRUE(silent.WaitClosed(kGuard));

    // A half-sent head counts as idle too.
    TTestSocket slow(Port);
    slow.Send("GET / HTTP/1.1\r\nHost: x\r\n");
    EXPECT_TRUE(slow.WaitClosed(kGuard));
    // A head that never ends is dropped without any answer.
    EXPECT_EQ(slow.Received(), "");

    TTestSocket kept(Port);
    // The request does not ask for the connection to be closed, and HTTP/1.1 keeps it open by
    // default. The close after the 200 therefore comes from the server's limit on idle
    // connections.
    kept.Send("GET / HTTP/1.1\r\nHost: x\r\n" + Cookie(Key) + "\r\n");
    ASSERT_TRUE(kept.WaitClosed(kGuard));
    EXPECT_EQ(ParseRawReply(kept.Received()).Status, 200);
    ASSERT_TRUE(Server->WaitForConnections(0, kGuard));
}

TEST(WebServerStartTest, APortInUseGivesAClearErrorAndNoServer) {
    const std::string key = MakeWebKey();
    TWebServer first;
    ASSERT_EQ(first.Start(0, false, key), QString());
    TWebServer second;
    const QString error = second.Start(first.Port(), false, key);
    // The message must name the port, so the user can see which number is taken.
    EXPECT_TRUE(error.contains(QString::number(first.Port()))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("他のプログラム"))) << error.toStdString();
    EXPECT_FALSE(second.Running());
    // The failed start must not disturb the server that holds the port; 303 is its normal answer
    // to a key in the address.
    EXPECT_EQ(Exchange(first.Port(), GetRequest("/?key=" + key)).Status, 303);

    // A failed Start leaves the object usable, so the same one can be started on another port.
    EXPECT_EQ(second.Start(0, false, key), QString());
    EXPECT_TRUE(second.Running());
    EXPECT_NE(second.Port(), first.Port());
}

TEST(WebServerStartTest, NoServerWithoutAValidKeyAndSigpipeAsItWas) {
    struct sigaction before {};
    // With a null new action, sigaction only reads the handler that is set. It belongs to the
    // whole process, so a change left behind by the server would affect everything else in the
    // program.
    sigaction(SIGPIPE, nullptr, &before);
    TWebServer server;
    // A key that cannot be decoded makes Start return an error text, and nothing is left running.
    EXPECT_FALSE(server.Start(0, false, "secret").isEmpty());
    EXPECT_FALSE(server.Running());
    ASSERT_EQ(server.Start(0, false, MakeWebKey()), QString());
    struct sigaction after {};
    sigaction(SIGPIPE, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler) << "cpp-httplib's SIG_IGN is taken back";
}

} // namespace
