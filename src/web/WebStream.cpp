/*
 * Carries one connection's bytes between a non-blocking socket and cpp-httplib. Incoming bytes
 * pass through FBuffer: Fill appends them, WaitForHead looks for a head's end without consuming
 * anything, and read hands them out from FStart. Small outgoing pieces gather in FPending until a
 * large write, WriteAll or Flush sends them through SendAll, so a reply must end with one of
 * these. Both directions try the socket first and wait in WaitFor only when it would block.
 * FBroken, once set, is not cleared again and stops further receiving and sending.
 */
#include "web/WebStream.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

constexpr std::size_t kStreamReadChunk = 4096;
constexpr std::string_view kHeadEnd = "\r\n\r\n";
constexpr std::chrono::seconds kLingerTime{1};
constexpr std::size_t kLingerBytes = 64 * 1024;
constexpr std::size_t kSmallWrite = 4096;
constexpr std::size_t kPendingLimit = 16 * 1024;

// An address of another family leaves ip empty and port untouched.
void WebSocketAddress(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

} // namespace

TWebStream::TWebStream(int socket, int stopFd, TTimeouts timeouts)
    : FSocket(socket), FStopFd(stopFd), FTimeouts(timeouts) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getpeername(FSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        WebSocketAddress(address, FRemoteAddress, FRemotePort);
    // getpeername may have overwritten length with the size of the address it gave, so the full
    // room is set again.
    length = sizeof address;
    if (getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        WebSocketAddress(address, FLocalAddress, FLocalPort);
}

// Nothing is sent here: small writes still in FPending are lost unless Flush or WriteAll ran
// before.
TWebStream::~TWebStream() {
    shutdown(FSocket, SHUT_RDWR);
    close(FSocket);
}

TWebStream::TWait TWebStream::WaitFor(short events,
                                      std::chrono::steady_clock::time_point deadline) const {
    for (;;) {
        // Worked out anew on each pass, so interrupted polls do not lengthen the wait. Rounding up
        // makes 0.4 ms a wait of 1 ms; rounding down would give 0 and end it early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return TWait::TimedOut;
        pollfd fds[2] = {{FSocket, events, 0}, {FStopFd, POLLIN, 0}};
        const int ready = poll(fds, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return TWait::Failed;
        // Looked at before the socket, so a stop wins even when bytes are ready too. When poll
        // returns 0 neither test holds, and the next pass finds the time used up.
        if (fds[1].revents != 0)
            return TWait::Stopped;
        if (fds[0].revents != 0)
            return TWait::Ready; // errors and hang-ups are told by the recv or send that follows
    }
}

bool TWebStream::Fill(std::chrono::steady_clock::time_point deadline) {
    if (FBroken)
        return false;
    // Room is reclaimed only when everything was read, so unread bytes never have to be moved to
    // the front.
    if (FStart == FBuffer.size()) {
        FBuffer.clear();
        FStart = 0;
    }
    for (;;) {
        const std::size_t old = FBuffer.size();
        FBuffer.resize(old + kStreamReadChunk);
        const ssize_t got = recv(FSocket, FBuffer.data() + old, kStreamReadChunk, 0);
        // Cuts the buffer back to what arrived: 100 bytes received leave old + 100, an end or an
        // error leaves old.
        FBuffer.resize(old + static_cast<std::size_t>(got > 0 ? got : 0));
        if (got > 0)
            return true;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
            WaitFor(POLLIN, deadline) == TWait::Ready)
            continue;
        // Reached when the peer ended its side (got is 0), on a time-out, a stop or an error.
        FBroken = true;
        return false;
    }
}

// One deadline covers the whole head, so a peer sending a byte now and then cannot stretch the
// wait.
TWebStream::THead TWebStream::WaitForHead(std::size_t maxBytes, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // Taken again on each pass, because Fill may move the buffer's memory.
        const std::string_view buffered(FBuffer.data() + FStart, Buffered());
        // The search goes on where the last one stopped, less the few bytes an end may span.
        const std::size_t from = FScanned > kHeadEnd.size() ? FScanned - kHeadEnd.size() : 0;
        // With 10 bytes already searched, from is 6, so an end split between two receives is still
        // found. One receive can bring more than maxBytes, hence the cut; a head ending exactly at
        // maxBytes is accepted.
        const std::size_t end = buffered.substr(0, maxBytes).find(kHeadEnd, from);
        if (end != std::string_view::npos) {
            // read will move FStart, so the next head has to be searched from its beginning.
            FScanned = 0;
            return THead::Ready;
        }
        FScanned = buffered.size();
        if (buffered.size() >= maxBytes)
            return THead::TooLarge;
        if (!Fill(deadline))
            return THead::Closed;
    }
}

// Call Flush first: after SHUT_WR nothing more can be sent. The byte limit ends the loop for a
// peer that never stops sending, the deadline for one that goes silent.
void TWebStream::Linger() {
    shutdown(FSocket, SHUT_WR);
    const auto deadline = std::chrono::steady_clock::now() + kLingerTime;
    char discard[kStreamReadChunk];
    for (std::size_t read = 0; read < kLingerBytes;) {
        const ssize_t got = recv(FSocket, discard, sizeof discard, 0);
        if (got > 0) {
            read += static_cast<std::size_t>(got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
            WaitFor(POLLIN, deadline) == TWait::Ready)
            continue;
        return;
    }
}

bool TWebStream::is_readable() const {
    return !FBroken;
}

bool TWebStream::is_writable() const {
    return !FBroken;
}

// Gives what is buffered, perhaps less than size, and turns to the socket only when nothing is. A
// closed peer and a time-out both return -1.
ssize_t TWebStream::read(char* ptr, size_t size) {
    if (Buffered() == 0 && !Fill(std::chrono::steady_clock::now() + FTimeouts.Idle))
        return -1;
    const std::size_t n = std::min(size, Buffered());
    std::copy_n(FBuffer.data() + FStart, n, ptr);
    FStart += n;
    return static_cast<ssize_t>(n);
}

ssize_t TWebStream::write(const char* ptr, size_t size) {
    if (FBroken)
        return -1;
    // A reply's head and small pieces wait for what follows, so that a reply goes out in one
    // send; a large piece takes them along.
    if (size <= kSmallWrite && FPending.size() + size <= kPendingLimit) {
        // Reported as written though only stored; a failed send shows at a later write or Flush.
        FPending.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    if (!SendAll(FPending, std::string_view(ptr, size)))
        return -1;
    FPending.clear();
    return static_cast<ssize_t>(size);
}

bool TWebStream::Flush() {
    if (FPending.empty())
        return !FBroken;
    const bool sent = SendAll(FPending, {});
    FPending.clear();
    return sent;
}

// The deadline is set once for the whole call, not for each send.
bool TWebStream::SendAll(std::string_view first, std::string_view second) {
    const auto deadline = std::chrono::steady_clock::now() + FTimeouts.Write;
    while (!FBroken && (!first.empty() || !second.empty())) {
        iovec parts[2] = {{const_cast<char*>(first.data()), first.size()},
                          {const_cast<char*>(second.data()), second.size()}};
        msghdr message{};
        // An empty part is left out of the message, so a lone second part starts at parts + 1.
        message.msg_iov = first.empty() ? parts + 1 : parts;
        message.msg_iovlen = first.empty() || second.empty() ? 1 : 2;
        // Without MSG_NOSIGNAL, sending to a closed connection would raise SIGPIPE, which by
        // default ends the program.
        const ssize_t sent = sendmsg(FSocket, &message, MSG_NOSIGNAL);
        if (sent >= 0) {
            auto done = static_cast<std::size_t>(sent);
            // A send may stop anywhere: with parts of 200 and 1000 bytes and 500 sent, first is
            // used up and second loses 300, leaving 700.
            const std::size_t fromFirst = std::min(done, first.size());
            first.remove_prefix(fromFirst);
            second.remove_prefix(done - fromFirst);
            continue;
        }
        if (errno == EINTR)
            continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(POLLOUT, deadline) == TWait::Ready)
            continue;
        FBroken = true;
    }
    return !FBroken;
}

bool TWebStream::WriteAll(std::string_view text) {
    const bool sent = SendAll(FPending, text);
    FPending.clear();
    return sent;
}

void TWebStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    ip = FRemoteAddress;
    port = FRemotePort;
}

void TWebStream::get_local_ip_and_port(std::string& ip, int& port) const {
    ip = FLocalAddress;
    port = FLocalPort;
}
