#pragma once
// A plain socket client for the web server's tests: it sends exactly the bytes a test gives and
// reads the answer as it comes, so that held, oversized and streaming requests can be made.
#include <chrono>
#include <map>
#include <string>
#include <string_view>

struct TRawReply {
    int Status = 0;                                  // 0: no answer
    std::multimap<std::string, std::string> Headers; // names in lower case
    std::string Body;
    std::string Header(const std::string& lowerName) const;
};

TRawReply ParseRawReply(const std::string& text);

class TTestSocket {
public:
    // Connects from the loopback address from (any of 127.0.0.0/8).
    explicit TTestSocket(unsigned short port, const char* from = "127.0.0.1");
    ~TTestSocket();
    TTestSocket(const TTestSocket&) = delete;
    TTestSocket& operator=(const TTestSocket&) = delete;

    bool Connected() const { return FFd >= 0; }
    // The peer closed the connection (or reset it).
    bool Closed() const { return FClosed; }
    bool Send(std::string_view bytes);
    // Reads until what came holds needle, the peer closes or timeout passes; returns all read.
    const std::string& ReadUntil(std::string_view needle, std::chrono::milliseconds timeout);
    // Reads until the peer closes; false when timeout passed first.
    bool WaitClosed(std::chrono::milliseconds timeout);
    const std::string& Received() const { return FReceived; }
    // Drops what was received so far, so that the next ReadUntil looks at new bytes only.
    void Forget() { FReceived.clear(); }
    void Close();

private:
    int FFd = -1;
    std::string FReceived;
    bool FClosed = false;
};

// "GET target HTTP/1.1" with Host, Connection: close and the given header lines ("Name: value\r\n"
// each).
std::string GetRequest(const std::string& target, const std::string& headerLines = {});
// Sends request on a new connection from the address from and reads the answer to its end.
TRawReply Exchange(unsigned short port, const std::string& request, const char* from = "127.0.0.1");

// A port of 127.0.0.1 that was free a moment ago.
unsigned short FreeLoopbackPort();
