/*
 * Drives the HTTP client over real loopback sockets, mostly against a simulated site, and checks
 * both what was sent and what is left in the caller's client holder and body. A typical test makes
 * a client, calls Get, Post or HttpGet, and then reads the simulator's record of requests. Get
 * reports an error status or a socket error by exception, while HttpGet turns these into false and
 * lets a time-out, a stop, an oversized reply or a missing client through as exceptions. Settings
 * and time-outs are shared by the whole process, so tests change them before making a client and
 * the fixture puts them back.
 */
#include "AgencySim.h"
#include "TestSupport.h"
#include "http/Http.h"
#include "http/HttpDate.h"
#include "http/HttpStop.h"
#include "settings/HttpSettings.h"
#include "settings/Settings.h"

#include <QDateTime>
#include <QStringList>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
// Takes one request on 127.0.0.1 and keeps its head byte for byte (the simulator's server
// library drops headers with empty values).
class OneShotServer {
public:
    // The port is left at zero, so the system picks a free one and getsockname reads it back. If a
    // step fails, no thread starts and Port stays 0, which the caller has to check. Since listen
    // comes before the thread, a client can connect as soon as the constructor returns.
    OneShotServer() {
        FListen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(FListen, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            listen(FListen, 1) != 0 ||
            getsockname(FListen, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        FPort = ntohs(address.sin_port);
        FThread = std::thread([this] { Serve(); });
    }
    // The thread uses the listening socket, so it is joined before the close. Without a client
    // this can wait for the whole ten seconds of the poll.
    ~OneShotServer() {
        if (FThread.joinable())
            FThread.join();
        close(FListen);
    }
    int Port() const { return FPort; }
    // Joining first means the head is complete and no longer being written when it is read. Call
    // it after the request, as it blocks until the server thread ends; a second call returns the
    // same text.
    std::string Head() {
        if (FThread.joinable())
            FThread.join();
        return FHead;
    }

private:
    void Serve() {
        // The wait is limited so that a test whose client never connects can still join the
        // thread; the head then stays empty.
        pollfd waiting{FListen, POLLIN, 0};
        if (poll(&waiting, 1, 10000) != 1)
            return;
        const int connection = accept(FListen, nullptr, nullptr);
        char buffer[4096];
        // The head may arrive in several pieces, so reading goes on until the blank line that ends
        // it, or until the connection closes or fails.
        while (FHead.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            FHead.append(buffer, static_cast<size_t>(got));
        }
        const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
        // The size leaves out the string's closing zero byte. MSG_NOSIGNAL keeps a client that has
        // already gone from ending the test process with SIGPIPE.
        send(connection, reply, sizeof reply - 1, MSG_NOSIGNAL);
        close(connection);
    }

    int FListen = -1;
    int FPort = 0;
    std::thread FThread;
    std::string FHead;
};

// A running simulator, settings of a fresh installation and short time-outs; all undone after.
class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(Sim.Start(), 0);
        SetHttpTimeouts(2000, 400);
        // The stall has to outlast the time-outs set above, or the late reply would arrive and no
        // time-out would be seen.
        Sim.SetStallTime(std::chrono::seconds(5));
        Settings().UserAgent = QStringLiteral("Orvane v1");
    }
    // Runs even when a test stops at a fatal check, so changed settings do not reach the next test
    // in the same process.
    void TearDown() override {
        SetHttpTimeouts(20000, 20000);
        TSettings& s = Settings();
        s.UserAgent = QStringLiteral("Orvane v1");
        s.ProxyEnabled = false;
        s.ProxyServer = QString();
        s.ProxyPort = 0;
        s.ProxyAuthEnabled = false;
        s.ProxyUsername = QString();
        s.ProxyPassword = QString();
    }
    QString Url(const std::string& path) const {
        return QString::fromStdString(Sim.BaseUrl() + path);
    }
    QString PictureUrl() const { return Url("gazo/" + Sim.PictureNames(304).back()); }
    // The client takes its user agent from the settings at this point, so a test that needs
    // another one must set it first.
    std::unique_ptr<THttpClient> NewClient() {
        std::unique_ptr<THttpClient> client;
        CreateHttp(client);
        return client;
    }

    AgencySim Sim;
};

TEST_F(HttpTest, GetSendsUserAgentAndAcceptAndReturnsTheBody) {
    auto client = NewClient();
    ASSERT_TRUE(client);
    QByteArray body;
    client->Get(Url("volc_img.php"), body);
    EXPECT_TRUE(body.contains("chkBoxOff();slctCAM(304)"));
    const SimRequest request = Sim.Requests().back();
    EXPECT_EQ(request.Method, "GET");
    EXPECT_EQ(request.Header("user-agent"), "Orvane v1");
    EXPECT_EQ(request.Header("accept"), "*/*");
    EXPECT_FALSE(request.HasHeader("accept-encoding"));
}

TEST_F(HttpTest, EmptyUserAgentIsSentAsAnEmptyHeader) {
    Settings().UserAgent = QString();
    OneShotServer server;
    ASSERT_GT(server.Port(), 0);
    auto client = NewClient();
    QByteArray body;
    client->Get(QStringLiteral("http://127.0.0.1:%1/volc_img.php").arg(server.Port()), body);
    EXPECT_EQ(body, "ok");
    // The exact bytes matter here: the header name and colon are followed directly by the line
    // end.
    EXPECT_NE(server.Head().find("\r\nUser-Agent:\r\n"), std::string::npos) << server.Head();
}

TEST_F(HttpTest, PostSendsTheLinesJoinedAsTheyAreAsAForm) {
    auto client = NewClient();
    QByteArray body;
    client->Post(Url("volc_img.php"), {QStringLiteral("OP=12")}, body);
    EXPECT_TRUE(body.contains("var file_array"));
    SimRequest request = Sim.Requests().back();
    EXPECT_EQ(request.Method, "POST");
    EXPECT_EQ(request.Body, "OP=12");
    EXPECT_EQ(request.Header("content-type"), "application/x-www-form-urlencoded");

    // A space and a lone percent sign would show any encoding: form encoding would turn the value
    // into a+b%252. The lines are joined with an ampersand and otherwise sent as given.
    client->Post(Url("volc_img.php"), {QStringLiteral("OP=304"), QStringLiteral("X=a b%2")}, body);
    request = Sim.Requests().back();
    EXPECT_EQ(request.Body, "OP=304&X=a b%2");
    EXPECT_TRUE(body.contains("gazo/" + QByteArray::fromStdString(Sim.PictureNames(304).back())));
}

TEST_F(HttpTest, PictureBytesArriveWhole) {
    auto client = NewClient();
    QByteArray body;
    ASSERT_TRUE(HttpGet(client, PictureUrl(), body));
    EXPECT_EQ(body.toStdString(), AgencySim::PictureBytes(Sim.PictureNames(304).back()));
    EXPECT_TRUE(body.startsWith("\xFF\xD8"));
}

TEST_F(HttpTest, NotFoundKeepsTheConnection) {
    auto client = NewClient();
    // Kept only to compare addresses, to show that the holder still has the same client.
    const THttpClient* before = client.get();
    Sim.InjectFault("pictures:304", SimFaultKind::NotFound);
    // Old content makes it visible that a failed download empties the body.
    QByteArray body = "old";
    EXPECT_FALSE(HttpGet(client, PictureUrl(), body));
    EXPECT_EQ(client.get(), before);
    EXPECT_TRUE(client->Connected());
    EXPECT_TRUE(body.isEmpty());
}

TEST_F(HttpTest, ServerErrorClosesTheConnection) {
    auto client = NewClient();
    QByteArray body;
    // A first success opens the connection, so that the closed state checked later is the work of
    // the error reply and not of a client that never connected.
    ASSERT_TRUE(HttpGet(client, Url("volc_img.php"), body));
    ASSERT_TRUE(client->Connected());
    Sim.InjectFault("pictures:304", SimFaultKind::ServerError);
    EXPECT_FALSE(HttpGet(client, PictureUrl(), body));
    ASSERT_TRUE(client);
    EXPECT_FALSE(client->Connected());
    // The closed client still works: the next request opens a new connection.
    Sim.ClearFaults();
    EXPECT_TRUE(HttpGet(client, PictureUrl(), body));
}

TEST_F(HttpTest, ProtocolErrorCarriesTheStatus) {
    auto client = NewClient();
    Sim.InjectFault("list", SimFaultKind::ServerError);
    QByteArray body;
    try {
        // Get is called directly because HttpGet would turn this exception into a plain false.
        client->Get(Url("volc_img.php"), body);
        FAIL() << "no exception";
    } catch (const EHttpProtocolError& e) {
        EXPECT_EQ(e.ErrorCode(), 500);
        EXPECT_TRUE(e.Message().contains(QStringLiteral("500")));
    }
}

TEST_F(HttpTest, ResetConnectionLeavesTheHolderWithANewClient) {
    auto client = NewClient();
    QByteArray body;
    ASSERT_TRUE(HttpGet(client, Url("volc_img.php"), body));
    // Only a client made after this change sends the new user agent.
    Settings().UserAgent = QStringLiteral("after reset");
    Sim.InjectFault("pictures:304", SimFaultKind::Reset);
    EXPECT_FALSE(HttpGet(client, PictureUrl(), body));
    ASSERT_TRUE(client);
    // The replacement is made at once but does not connect until its first request.
    EXPECT_FALSE(client->Connected());
    Sim.ClearFaults();
    ASSERT_TRUE(HttpGet(client, PictureUrl(), body));
    EXPECT_EQ(Sim.Requests().back().Header("user-agent"), "after reset");
}

TEST_F(HttpTest, ResetIsASocketErrorWithTheOsNumber) {
    auto client = NewClient();
    Sim.InjectFault("list", SimFaultKind::Reset);
    QByteArray body;
    try {
        client->Get(Url("volc_img.php"), body);
        FAIL() << "no exception";
    } catch (const EHttpSocketError& e) {
        EXPECT_EQ(e.ErrorCode(), ECONNRESET);
    }
}

TEST_F(HttpTest, OtherSocketErrorKeepsTheClient) {
    AgencySim gone;
    const int port = gone.Start();
    ASSERT_GT(port, 0);
    // The port was in use a moment ago and now has no listener, so connecting to it fails with a
    // socket error other than a reset.
    gone.Stop();
    auto client = NewClient();
    const THttpClient* before = client.get();
    Settings().UserAgent = QStringLiteral("changed");
    QByteArray body;
    EXPECT_FALSE(HttpGet(client, QStringLiteral("http://127.0.0.1:%1/gazo/x.jpg").arg(port), body));
    EXPECT_EQ(client.get(), before);
    ASSERT_TRUE(HttpGet(client, PictureUrl(), body));
    // The user agent from before the change proves that the old client was kept; a replacement
    // would have sent the new one.
    EXPECT_EQ(Sim.Requests().back().Header("user-agent"), "Orvane v1");
}

TEST_F(HttpTest, StalledReplyTimesOutToTheCaller) {
    auto client = NewClient();
    Sim.InjectFault("pictures:304", SimFaultKind::Stall);
    QByteArray body;
    // The inner handlers would catch the time-out if its type derived from either of theirs, so it
    // has to be a separate kind of error.
    EXPECT_THROW(
        {
            try {
                HttpGet(client, PictureUrl(), body);
            } catch (const EHttpSocketError&) {
                FAIL() << "a time-out is not a socket error";
            } catch (const EHttpProtocolError&) {
                FAIL() << "a time-out is not an error status";
            }
        },
        EHttpTimeout);
}

TEST_F(HttpTest, AStopScopeEndsItsThreadsRequestInFlight) {
    // Long time-outs and a longer stall leave the stop request as the one thing that can end the
    // download soon.
    SetHttpTimeouts(20000, 20000);
    Sim.SetStallTime(std::chrono::seconds(60));
    Sim.InjectFault("pictures:304", SimFaultKind::Stall, 1);
    std::atomic<bool> stop{false};
    std::string failure;
    std::thread worker([&] {
        // Made inside the worker, because a scope applies to the thread that creates it.
        const THttpStopScope scope([&] { return stop.load(); });
        auto client = NewClient();
        QByteArray body;
        try {
            HttpGet(client, PictureUrl(), body);
        } catch (const EHttpError& e) {
            failure = e.what();
        }
    });
    // Waits until the simulator has the request, so the stop meets a download under way and not
    // one that has yet to start.
    ASSERT_TRUE(WaitFor([&] { return !Sim.Requests().empty(); }));
    stop = true;
    worker.join();
    // The worker writes this string without a lock; reading it is in order only after the join.
    EXPECT_EQ(failure, "Request stopped.") << "not a time-out";

    EXPECT_FALSE(HttpStopRequested()) << "a scope holds for its own thread only";
    {
        // The inner scope's answer counts while it lives, and the outer answer is back once it
        // ends.
        const THttpStopScope outer([] { return false; });
        {
            const THttpStopScope inner([] { return true; });
            EXPECT_TRUE(HttpStopRequested());
            // The count before the attempt, to show that the refusal comes before anything is
            // sent.
            const size_t seen = Sim.Requests().size();
            auto client = NewClient();
            QByteArray body;
            EXPECT_THROW(HttpGet(client, PictureUrl(), body), EHttpError);
            EXPECT_EQ(Sim.Requests().size(), seen) << "a holder asked to stop starts no request";
        }
        EXPECT_FALSE(HttpStopRequested());
    }
}

TEST_F(HttpTest, ReplyBeyondTheBodyLimitFailsAndTheNextRequestWorks) {
    auto client = NewClient();
    const std::string name = Sim.PictureNames(304).back();
    const QString url = Url("gazo/" + name);
    // The last argument limits the fault to one request, which is why the second download below
    // succeeds without clearing it.
    Sim.InjectFault("pictures:304", SimFaultKind::HugeBody, 1);
    QByteArray body = "old";
    try {
        HttpGet(client, url, body);
        FAIL() << "a 40 MB reply was taken";
    } catch (const EHttpSocketError&) {
        FAIL() << "not a socket error";
    } catch (const EHttpProtocolError&) {
        FAIL() << "not an error status";
    } catch (const EHttpError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("32 MB"))) << e.what();
    }
    // Nothing of the partly received reply may be left for the caller to take as a picture.
    EXPECT_TRUE(body.isEmpty());
    ASSERT_TRUE(HttpGet(client, url, body));
    EXPECT_EQ(body.toStdString(), AgencySim::PictureBytes(name));
}

TEST_F(HttpTest, MissingClientFailsTheDownload) {
    std::unique_ptr<THttpClient> client;
    QByteArray body;
    // An empty holder is an exception and not false: HttpGet does not make a client of its own
    // here.
    EXPECT_THROW(HttpGet(client, PictureUrl(), body), EHttpError);
}

TEST_F(HttpTest, RedirectsAreFollowed) {
    Sim.IssueBulletin("浅間山");
    auto client = NewClient();
    QByteArray body;
    client->Get(Url("funkasokuho"), body);
    EXPECT_TRUE(body.contains("<tr><td class='volc_name'>"));
}

// With a redirect check, every hop is put to it before it is taken; the last reply's Date is
// kept.
TEST_F(HttpTest, ARedirectCheckSeesEveryHopAndARefusedHopIsNeverAsked) {
    // A second simulator on another loopback address plays the foreign host, and its request list
    // shows whether it was ever contacted.
    AgencySim other;
    ASSERT_GT(other.Start(0, "127.0.0.2"), 0);
    Sim.IssueBulletin("浅間山");
    Sim.Redirect("list", Url("funkasokuho").toStdString());
    QStringList hops;
    // A returned text refuses the hop, while QString() lets it pass.
    const THttpRedirectCheck sameHost = [&](const QString& url) {
        hops << url;
        return url.contains(QStringLiteral("127.0.0.2")) ? QStringLiteral("another host")
                                                         : QString();
    };
    auto client = NewClient();
    QByteArray body;
    client->Get(Url("volc_img.php"), body, THttpClient::MaxBodyBytes, sameHost);
    EXPECT_TRUE(body.contains("<tr><td class='volc_name'>"));
    // The first hop is the redirect set above, the second the site's own step to the address with
    // a closing slash. The address first asked for is not put to the check.
    EXPECT_EQ(hops, QStringList({Url("funkasokuho"), Url("funkasokuho/")}));
    // The simulator's clock, which these tests leave at the machine's.
    const QDateTime date = ParseHttpDate(client->ReplyDate());
    ASSERT_TRUE(date.isValid()) << client->ReplyDate().toStdString();
    EXPECT_LE(std::abs(date.secsTo(QDateTime::currentDateTimeUtc())), 60)
        << client->ReplyDate().toStdString();

    // Replaces the earlier redirect of the list page, which now leads straight to the other host.
    Sim.Redirect("list", other.BaseUrl() + "volc_img.php");
    EXPECT_THROW(client->Get(Url("volc_img.php"), body, THttpClient::MaxBodyBytes, sameHost),
                 EHttpRedirectRefused);
    // The body still held the bulletin page from the first request, so a refusal must have emptied
    // it.
    EXPECT_TRUE(body.isEmpty());
    EXPECT_TRUE(other.Requests().empty());
    // Without a check the same redirect is followed, as every other request of the program does.
    client->Get(Url("volc_img.php"), body);
    EXPECT_EQ(other.Requests().size(), 1u);
}

class ProxyTest : public HttpTest {
protected:
    void SetUp() override {
        // The base has to run first, since it starts the site. The proxy is then filled in but not
        // switched on, which each test does for itself, and the inherited TearDown clears it
        // again.
        HttpTest::SetUp();
        ASSERT_GT(Proxy.Start(), 0);
        TSettings& s = Settings();
        s.ProxyServer = QStringLiteral("127.0.0.1");
        s.ProxyPort = Proxy.Port();
        s.ProxyUsername = QStringLiteral("user");
        s.ProxyPassword = QStringLiteral("secret");
    }
    // Requests the list page; true when it was answered directly by the site.
    bool FetchList() {
        // The client is made here, after the test has chosen its proxy switches.
        auto client = NewClient();
        QByteArray body;
        try {
            client->Get(Url("volc_img.php"), body);
            return true;
        } catch (const EHttpProtocolError& e) {
            // The proxy stand-in answers 404 to a request for another host.
            EXPECT_EQ(e.ErrorCode(), 404);
            // The error text may end up in front of a user or in a log, so the proxy password must
            // not be part of it.
            EXPECT_FALSE(e.Message().contains(QStringLiteral("secret")));
            return false;
        }
    }

    // Another simulator that records what it is asked and does not pass requests on.
    AgencySim Proxy;
};

TEST_F(ProxyTest, ProxyOffUsesNoProxyEvenWhenOneIsSet) {
    Settings().ProxyAuthEnabled = true;
    EXPECT_TRUE(FetchList());
    EXPECT_TRUE(Proxy.Requests().empty());
    // Credentials meant for a proxy must not go to the site itself when the proxy is off.
    EXPECT_FALSE(Sim.Requests().back().HasHeader("proxy-authorization"));
}

TEST_F(ProxyTest, ProxyOnWithoutAuthenticationSendsNoCredentials) {
    Settings().ProxyEnabled = true;
    EXPECT_FALSE(FetchList());
    EXPECT_TRUE(Sim.Requests().empty());
    ASSERT_EQ(Proxy.Requests().size(), 1u);
    // A proxy is sent the whole address in the request line, where a site gets only the path.
    EXPECT_EQ(Proxy.Requests().back().Path, Url("volc_img.php").toStdString());
    EXPECT_FALSE(Proxy.Requests().back().HasHeader("proxy-authorization"));
}

TEST_F(ProxyTest, ProxyAuthenticationIsBasicFromTheFirstRequest) {
    Settings().ProxyEnabled = true;
    Settings().ProxyAuthEnabled = true;
    EXPECT_FALSE(FetchList());
    // A single request means the credentials went along at once, without waiting for the proxy to
    // ask for them with a 407 reply.
    ASSERT_EQ(Proxy.Requests().size(), 1u);
    EXPECT_EQ(Proxy.Requests().back().Header("proxy-authorization"),
              "Basic " + QByteArray("user:secret").toBase64().toStdString());
}
} // namespace
