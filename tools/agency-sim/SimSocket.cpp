/*
 * Reaches the server's accepted connections from outside the HTTP library by walking the process's
 * own descriptor table in /proc, which ties it to Linux. ServerConnections picks the sockets by
 * local address and port, and the two public functions act on what it finds. The descriptors still
 * belong to the library, so neither function leaves one of those numbers closed.
 */
#include "SimSocket.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {
int PortOf(const sockaddr_in& address) {
    return ntohs(address.sin_port);
}

// The open descriptors that are accepted TCP connections on 127.0.0.1:localPort, with the
// remote port of each.
std::vector<std::pair<int, int>> ServerConnections(int localPort) {
    std::vector<std::pair<int, int>> found;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return found;
    while (const dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Skips "." and "..", which are not numbers, and the descriptor that opendir itself holds
        // for this scan.
        if (end == entry->d_name || *end != '\0' || fd == dirfd(dir))
            continue;
        struct stat info {};
        if (fstat(static_cast<int>(fd), &info) != 0 || !S_ISSOCK(info.st_mode))
            continue;
        sockaddr_in local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        // A client socket in the same process has the server port as its remote port, not its
        // local one, so this test leaves it out.
        if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &localSize) !=
                0 ||
            local.sin_family != AF_INET || PortOf(local) != localPort ||
            local.sin_addr.s_addr != htonl(INADDR_LOOPBACK))
            continue;
        if (getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0)
            continue; // the listening socket
        found.emplace_back(static_cast<int>(fd), PortOf(peer));
    }
    closedir(dir);
    return found;
}
} // namespace

bool ResetConnection(int localPort, int remotePort) {
    // The remote port is enough to tell connections apart, since the local end is fixed; only the
    // first match is handled.
    for (const auto& [fd, peerPort] : ServerConnections(localPort)) {
        if (peerPort != remotePort)
            continue;
        // Linger switched on with a time of 0 makes the close send a reset and drop unsent data in
        // place of the normal shutdown. It must be set before dup2 closes the socket.
        const linger abortive{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        // Created before the connection is touched, so if no descriptor is available the
        // connection stays open and the result is false.
        const int placeholder = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (placeholder < 0)
            return false;
        // dup2 closes the connection (sending the reset) and keeps the number valid.
        const bool done = dup2(placeholder, fd) == fd;
        // Closes only the spare number; the socket itself lives on under fd until its owner closes
        // that.
        close(placeholder);
        return done;
    }
    return false;
}

// Shutdown wakes a thread blocked in a read, which then sees the end of the stream, but leaves the
// descriptor open for its owner to close.
void ShutdownConnections(int localPort) {
    for (const auto& connection : ServerConnections(localPort))
        shutdown(connection.first, SHUT_RDWR);
}
