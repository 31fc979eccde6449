// The event streams without sockets: the wire text, slow browsers, pings and closing.
#include "web/WebEvents.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

TEST(WebEventsTest, LineBreaksCannotForgeAnotherEvent) {
    struct TCase {
        const char* Name;
        const char* Data;
        const char* Text;
    };
    // In an event stream an empty line ends the event, so each line of the data gets its own
    // "data: " prefix. CR LF, CR and LF each count as one break: "a\r\nb\rc" becomes three data
    // lines. Breaks in the name are removed, and empty data still yields one data line.
    const TCase cases[] = {
        {"tiles", R"({"camera":3})", "event: tiles\ndata: {\"camera\":3}\n\n"},
        {"alarm", "{\n}", "event: alarm\ndata: {\ndata: }\n\n"},
        {"alarm", "a\r\nb\rc", "event: alarm\ndata: a\ndata: b\ndata: c\n\n"},
        {"alarm", "a\n\nevent: fake", "event: alarm\ndata: a\ndata: \ndata: event: fake\n\n"},
        {"pic\nture\r", "", "event: picture\ndata: \n\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WebEventText(c.Name, c.Data), c.Text) << c.Data;
}

TEST(WebEventsTest, StreamsGetWhatCameWhileTheyWereWriting) {
    TWebEventHub hub(8);
    auto stream = hub.Subscribe(hub.Generation());
    std::string text;
    // The first call returns the opening text, so it has to be read before events can be checked.
    ASSERT_TRUE(stream->Next(text, 1ms));
    EXPECT_EQ(text, "retry: 3000\n: ready\n\n");
    hub.Publish("a", "1");
    hub.Publish("b", "2");
    // Events published between two calls come out of one call together, in the order they were
    // published.
    ASSERT_TRUE(stream->Next(text, 1ms));
    EXPECT_EQ(text, "event: a\ndata: 1\n\nevent: b\ndata: 2\n\n");
    // With nothing waiting, the call lasts its 1 ms and then returns true with a ping.
    ASSERT_TRUE(stream->Next(text, 1ms));
    EXPECT_EQ(text, ": ping\n\n") << "a quiet stream";
}

TEST(WebEventsTest, AStreamTooFarBehindIsClosed) {
    TWebEventHub hub(4);
    auto slow = hub.Subscribe(hub.Generation());
    // The stream reads nothing meanwhile, and four waiting events are already too many for a hub
    // made with 4.
    for (int i = 0; i < 4; ++i)
        hub.Publish("tiles", std::to_string(i));
    std::string text;
    EXPECT_FALSE(slow->Next(text, 1ms));
    EXPECT_EQ(hub.Streams(), 1) << "until its connection lets go of it";
    slow.reset();
    EXPECT_EQ(hub.Streams(), 0);
}

TEST(WebEventsTest, ClosingEndsOpenStreamsAndThoseCheckedBeforeIt) {
    TWebEventHub hub(8);
    auto open = hub.Subscribe(hub.Generation());
    const auto checked = hub.Generation(); // a request whose key was checked before the change
    hub.CloseAll();
    std::string text;
    EXPECT_FALSE(open->Next(text, 1ms));
    // Subscribing with an outdated generation still returns a stream, but one that ends at its
    // first call. That closes the gap between checking a key and subscribing.
    EXPECT_FALSE(hub.Subscribe(checked)->Next(text, 1ms));
    EXPECT_TRUE(hub.Subscribe(hub.Generation())->Next(text, 1ms));

    // After Shut even the current generation gets no live stream until Open is called, whereas
    // CloseAll lets new ones in at once.
    hub.Shut();
    EXPECT_FALSE(hub.Subscribe(hub.Generation())->Next(text, 1ms));
    hub.Open();
    EXPECT_TRUE(hub.Subscribe(hub.Generation())->Next(text, 1ms));
}

TEST(WebEventsTest, AStreamEndsWhenItsBrowserCloses) {
    TWebEventHub hub(8);
    auto stream = hub.Subscribe(hub.Generation());
    int sockets[2];
    // The pair plays the connection: sockets[0] is the server's end and sockets[1] the browser's.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    std::string text;
    ASSERT_TRUE(stream->Next(text, 1ms, sockets[0])) << "the opening";
    EXPECT_TRUE(stream->Next(text, 1ms, sockets[0]));
    EXPECT_EQ(text, ": ping\n\n");
    close(sockets[1]);
    // The wait could last ten minutes, so a prompt return shows that the closed peer ended it and
    // not the timeout.
    EXPECT_FALSE(stream->Next(text, std::chrono::minutes(10), sockets[0]));
    close(sockets[0]);
}

} // namespace
