#include "web/WebListener.h"

#include "web/WebHeaders.h"

#include <QCoreApplication>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// While the process is out of descriptors the listening socket stays readable: the acceptor
// waits this long (or for the stop) before it tries again, instead of spinning.
constexpr int kDescriptorWaitMs = 100;

QString WebSystemError(int code) {
    return QString::fromLocal8Bit(strerror(code));
}

} // namespace

TWebListener::TWebListener(int maxConnections, TWebStream::TTimeouts timeouts)
    : FMaxConnections(maxConnections), FTimeouts(timeouts) {}

TWebListener::~TWebListener() {
    Stop();
    if (FListenSocket >= 0)
        close(FListenSocket);
    if (FStopFd >= 0)
        close(FStopFd);
}

QString TWebListener::Bind(const std::string& address, quint16 port) {
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1)
        return QCoreApplication::translate("TWebServer", "アドレス %1 では待ち受けできません。")
            .arg(QString::fromStdString(address));
    FStopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    FListenSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (FStopFd < 0 || FListenSocket < 0)
        return QCoreApplication::translate("TWebServer", "ソケットを開けません: %1")
            .arg(WebSystemError(errno));
    // A restart right after a stop must not wait for the old connections' TIME_WAIT; another
    // listener on the port is still refused.
    const int on = 1;
    setsockopt(FListenSocket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(FListenSocket, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0 ||
        listen(FListenSocket, SOMAXCONN) != 0) {
        const int error = errno;
        close(FListenSocket);
        FListenSocket = -1;
        if (error == EADDRINUSE)
            return QCoreApplication::translate("TWebServer",
                                               "ポート %1 は他のプログラムが使用しています。")
                .arg(port);
        if (error == EACCES)
            return QCoreApplication::translate("TWebServer",
                                               "ポート %1 はこのユーザーでは使えません。")
                .arg(port);
        return QCoreApplication::translate("TWebServer", "ポート %1 で待ち受けできません: %2")
            .arg(port)
            .arg(WebSystemError(error));
    }
    socklen_t length = sizeof where;
    getsockname(FListenSocket, reinterpret_cast<sockaddr*>(&where), &length);
    FPort = ntohs(where.sin_port);
    return {};
}

void TWebListener::Run(TServe serve) {
    FServe = std::move(serve);
    FWorkers.reserve(static_cast<std::size_t>(FMaxConnections));
    for (int i = 0; i < FMaxConnections; ++i)
        FWorkers.emplace_back([this] { Work(); });
    FAcceptor = std::thread([this] { Accept(); });
}

void TWebListener::Stop() {
    if (FStopFd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(FStopFd, &one, sizeof one);
    }
    {
        std::lock_guard lock(FLock);
        FStopping = true;
    }
    FWork.notify_all();
    if (FAcceptor.joinable())
        FAcceptor.join();
    for (auto& worker : FWorkers)
        worker.join();
    FWorkers.clear();
    std::lock_guard lock(FLock);
    for (const int socket : FWaiting)
        close(socket);
    FWaiting.clear();
}

void TWebListener::Accept() {
    for (;;) {
        pollfd fds[2] = {{FListenSocket, POLLIN, 0}, {FStopFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (fds[1].revents != 0)
            return;
        const int socket = accept4(FListenSocket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (socket < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                pollfd stop{FStopFd, POLLIN, 0};
                poll(&stop, 1, kDescriptorWaitMs);
            }
            continue; // EAGAIN, EINTR and a connection aborted before it was taken
        }
        // Events are small writes that must go out at once.
        const int on = 1;
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // A phone that left the network never acknowledges the next ping: the kernel gives up on
        // it after the idle time instead of retrying for a quarter of an hour, freeing its slot.
        const unsigned int unacknowledged = static_cast<unsigned int>(FTimeouts.Idle.count());
        setsockopt(socket, IPPROTO_TCP, TCP_USER_TIMEOUT, &unacknowledged, sizeof unacknowledged);
        bool admitted = false;
        {
            std::lock_guard lock(FLock);
            if (FBusy < FMaxConnections) {
                ++FBusy;
                FWaiting.push_back(socket);
                admitted = true;
            }
        }
        if (!admitted) {
            Refuse(socket);
            continue;
        }
        FWork.notify_one();
        FCountChanged.notify_all();
    }
}

void TWebListener::Refuse(int socket) const {
    static const std::string reply = WebClosingReply(503, "Service Unavailable");
    [[maybe_unused]] const auto sent =
        send(socket, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    // A request already received is read away (as much as a long head): closing a socket with
    // unread bytes resets the connection, and the peer might lose the answer.
    char discard[4096];
    for (int i = 0; i < 4 && recv(socket, discard, sizeof discard, MSG_DONTWAIT) > 0; ++i) {
    }
    shutdown(socket, SHUT_WR);
    close(socket);
}

void TWebListener::Work() {
    for (;;) {
        int socket = -1;
        {
            std::unique_lock lock(FLock);
            FWork.wait(lock, [this] { return FStopping || !FWaiting.empty(); });
            if (FStopping)
                return;
            socket = FWaiting.front();
            FWaiting.pop_front();
        }
        {
            TWebStream stream(socket, FStopFd, FTimeouts);
            FServe(stream);
        }
        {
            std::lock_guard lock(FLock);
            --FBusy;
        }
        FCountChanged.notify_all();
    }
}

int TWebListener::Connections() const {
    std::lock_guard lock(FLock);
    return FBusy;
}

bool TWebListener::WaitForConnections(int count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(FLock);
    return FCountChanged.wait_for(lock, timeout, [&] { return FBusy == count; });
}
