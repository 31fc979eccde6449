/*
 * A blocking HTTP client on bare sockets. Exchange is the usual path: it opens a TTestSocket,
 * sends the request, collects bytes in FReceived until the server closes, and hands them to
 * ParseRawReply. Tests that need to hold a connection open use TTestSocket directly. Failure shows
 * in return values: Status 0, false, or port 0.
 */
#include "WebTestClient.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::chrono::seconds kExchangeTimeout{20};

// The unsigned char parameter matters: tolower is undefined for negative values, which a plain
// char may hold.
std::string LowerText(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

// Names are stored in lower case, so any other spelling finds nothing. For a repeated header this
// gives just one value; go through Headers to see them all.
std::string TRawReply::Header(const std::string& lowerName) const {
    const auto it = Headers.find(lowerName);
    return it == Headers.end() ? std::string() : it->second;
}

// Status stays 0 unless the text starts with "HTTP/1.1 " and holds a complete head. The body is
// kept as it came, so a chunked one still has its chunk sizes.
TRawReply ParseRawReply(const std::string& text) {
    TRawReply reply;
    const std::size_t headEnd = text.find("\r\n\r\n");
    if (text.rfind("HTTP/1.1 ", 0) != 0 || headEnd == std::string::npos)
        return reply;
    reply.Status = std::stoi(text.substr(9, 3));
    std::size_t line = text.find("\r\n") + 2;
    // In "HTTP/1.1 200 OK\r\nA: b\r\n\r\n" headEnd is 21 and the first header starts at 17; the
    // next start, 23, ends the loop. Without headers headEnd is 15 and the loop never runs.
    while (line < headEnd) {
        const std::size_t end = text.find("\r\n", line);
        const std::size_t colon = text.find(':', line);
        // A line without a colon would find one further down or none at all; both fail this test
        // and the line is skipped.
        if (colon < end) {
            const std::size_t value = text.find_first_not_of(' ', colon + 1);
            reply.Headers.emplace(LowerText(text.substr(line, colon - line)),
                                  text.substr(value, end - value));
        }
        line = end + 2;
    }
    reply.Body = text.substr(headEnd + 4);
    return reply;
}

TTestSocket::TTestSocket(unsigned short port, const char* from) {
    FFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    // Binding first makes the server see from as the client's address; local port 0 lets the
    // system choose one. After a failure Connected is false.
    if (bind(FFd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        connect(FFd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0)
        Close();
}

TTestSocket::~TTestSocket() {
    Close();
}

// Resetting FFd makes a second call harmless and stops later sends and reads; what was received
// stays readable.
void TTestSocket::Close() {
    if (FFd >= 0)
        close(FFd);
    FFd = -1;
}

bool TTestSocket::Send(std::string_view bytes) {
    while (FFd >= 0 && !bytes.empty()) {
        // The system may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
        // peer into an error instead of a SIGPIPE that would end the test program.
        const ssize_t sent = send(FFd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return FFd >= 0;
}

// Bytes from earlier calls count too: a needle already received returns at once unless Forget was
// called. An empty needle means reading until the peer closes.
const std::string& TTestSocket::ReadUntil(std::string_view needle,
                                          std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (FFd >= 0 && !FClosed &&
           (needle.empty() || FReceived.find(needle) == std::string::npos)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd fd{FFd, POLLIN, 0};
        // After a timeout or an interrupted poll the loop works out the time left again, so the
        // deadline holds for the whole call.
        if (poll(&fd, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[8192];
        const ssize_t got = recv(FFd, buffer, sizeof buffer, 0);
        if (got <= 0)
            FClosed = true; // a reset counts as closed too
        else
            FReceived.append(buffer, static_cast<std::size_t>(got));
    }
    return FReceived;
}

bool TTestSocket::WaitClosed(std::chrono::milliseconds timeout) {
    ReadUntil({}, timeout);
    return FClosed;
}

// "Connection: close" makes the server end the connection, which is how Exchange knows that the
// answer is complete.
std::string GetRequest(const std::string& target, const std::string& headerLines) {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + headerLines +
           "\r\n";
}

TRawReply Exchange(unsigned short port, const std::string& request, const char* from) {
    TTestSocket socket(port, from);
    if (!socket.Send(request))
        return {};
    // The result is not checked: after a timeout whatever came is parsed, so a cut body can still
    // carry a good Status.
    socket.WaitClosed(kExchangeTimeout);
    return ParseRawReply(socket.Received());
}

unsigned short FreeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof where;
    unsigned short port = 0;
    // Binding to port 0 makes the system pick a free port, and getsockname reads it back.
    if (bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&where), &length) == 0)
        port = ntohs(where.sin_port);
    close(fd);
    return port;
}
