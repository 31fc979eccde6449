#pragma once
// One accepted connection as cpp-httplib reads and writes it. Every wait is a poll on the socket
// and on the server's stop descriptor, so that a stop ends any read or write at once, and a
// request head is read whole (up to a limit, within the idle time) before cpp-httplib parses it:
// its own limits, compiled into Debian's libcpp-httplib, bound one header line but not their sum.
#include <httplib.h>

#include <chrono>
#include <string>
#include <string_view>

class TWebStream final : public httplib::Stream {
public:
    struct TTimeouts {
        std::chrono::milliseconds Idle;  // for a whole request head, or for any byte
        std::chrono::milliseconds Write; // for the peer to take more of a reply
    };
    enum class THead { Ready, Closed, TooLarge };

    // Owns socket (non-blocking) from here on.
    TWebStream(int socket, int stopFd, TTimeouts timeouts);
    ~TWebStream() override;
    TWebStream(const TWebStream&) = delete;
    TWebStream& operator=(const TWebStream&) = delete;

    // Waits up to wait until the buffered bytes hold a whole request head of at most maxBytes.
    // Closed: the peer closed, the time ran out, the server stops or the socket failed.
    THead WaitForHead(std::size_t maxBytes, std::chrono::milliseconds wait);
    // Writes what waits and all of text (a reply of the server's own); false when it could not.
    bool WriteAll(std::string_view text);
    // Sends the small writes that wait for more: at the end of a reply, and before an event
    // stream waits. False when the connection failed.
    bool Flush();
    // Ends the sending side and reads away what the peer still sends, for a moment, before the
    // socket is closed: closing with unread bytes resets the connection, and the peer may lose
    // the last answer.
    void Linger();

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    using httplib::Stream::write;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return FSocket; }

private:
    enum class TWait { Ready, TimedOut, Stopped, Failed };
    TWait WaitFor(short events, std::chrono::steady_clock::time_point deadline) const;
    // Appends what the socket has to the buffer, waiting for it until deadline.
    bool Fill(std::chrono::steady_clock::time_point deadline);
    // Sends first, then second, in as few sends as the socket takes them.
    bool SendAll(std::string_view first, std::string_view second);
    std::size_t Buffered() const { return FBuffer.size() - FStart; }

    const int FSocket;
    const int FStopFd;
    const TTimeouts FTimeouts;
    std::string FBuffer;
    std::size_t FStart = 0;   // the first byte not yet read
    std::size_t FScanned = 0; // bytes after FStart already searched for a head's end
    bool FBroken = false;
    std::string FPending; // written, not yet sent
    std::string FRemoteAddress;
    int FRemotePort = 0;
    std::string FLocalAddress;
    int FLocalPort = 0;
};
