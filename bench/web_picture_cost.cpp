// What serving a saved picture costs the program: the processor time of the web server for one
// picture on a kept-alive connection (the key checked, the picture found in the picture tree by
// camera and time, its bytes read and sent), against reading the file alone and against the
// least any server spends: a bare loop that reads the file and sends it with a minimal head.
// The client is a second process (this program again), so that the time counted is the
// server's alone.
//
//   web_picture_cost [pictures, default 900: within what the server answers on one connection]
#include "BenchPicture.h"
#include "WebTestClient.h"
#include "store/PictureLookup.h"
#include "store/SavedPictureRead.h"
#include "web/WebKey.h"
#include "web/WebSite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const QString kCamera = QStringLiteral("浅間山（追分）");
constexpr int kRuns = 5;

double ProcessSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The child: count requests on one kept-alive connection, each answer read to the end of its
// body; 0 when every one came whole with status 200.
int RunClient(unsigned short port, const std::string& request, int count) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0)
        return 1;
    std::string received;
    std::vector<char> buffer(1 << 16);
    for (int i = 0; i < count; ++i) {
        if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(request.size()))
            return 1;
        std::size_t end = std::string::npos;
        std::size_t whole = 0;
        while (end == std::string::npos || received.size() < whole) {
            const ssize_t got = recv(fd, buffer.data(), buffer.size(), 0);
            if (got <= 0)
                return 1;
            received.append(buffer.data(), static_cast<std::size_t>(got));
            if (end == std::string::npos &&
                (end = received.find("\r\n\r\n")) != std::string::npos) {
                if (received.compare(0, 12, "HTTP/1.1 200") != 0)
                    return 1;
                const TRawReply reply = ParseRawReply(received.substr(0, end + 4));
                whole = end + 4 + std::stoul(reply.Header("content-length"));
            }
        }
        received.erase(0, whole);
    }
    close(fd);
    return 0;
}

bool RunClientProcess(const char* self, unsigned short port, const std::string& request,
                      int count) {
    std::vector<std::string> args = {self, "client", std::to_string(port), request,
                                     std::to_string(count)};
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    int status = 1;
    if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) == 0)
        waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The least a server does for a picture: reads the request's head, reads the file and sends it
// with a minimal head, in one send; count requests on each of kRuns connections.
std::thread BareServer(const std::filesystem::path& picture, int count, unsigned short& port) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&where), sizeof where);
    listen(listener, 1);
    socklen_t length = sizeof where;
    getsockname(listener, reinterpret_cast<sockaddr*>(&where), &length);
    port = ntohs(where.sin_port);
    return std::thread([=] {
        for (int run = 0; run < kRuns; ++run) {
            const int connection = accept(listener, nullptr, nullptr);
            // As the web server's own connections: the answer goes out at once.
            const int on = 1;
            setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            std::string head;
            char buffer[4096];
            for (int i = 0; i < count; ++i) {
                while (head.find("\r\n\r\n") == std::string::npos) {
                    const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
                    if (got <= 0)
                        break;
                    head.append(buffer, static_cast<std::size_t>(got));
                }
                head.erase(0, head.find("\r\n\r\n") + 4);
                QByteArray body = ReadSavedPicture(picture).Bytes;
                std::string reply =
                    "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\n\r\n";
                iovec parts[2] = {{reply.data(), reply.size()},
                                  {body.data(), static_cast<std::size_t>(body.size())}};
                msghdr message{};
                message.msg_iov = parts;
                message.msg_iovlen = 2;
                for (ssize_t left = static_cast<ssize_t>(reply.size()) + body.size(); left > 0;) {
                    const ssize_t sent = sendmsg(connection, &message, MSG_NOSIGNAL);
                    if (sent <= 0)
                        break;
                    left -= sent;
                    // What the kernel took of the parts, for the rest.
                    for (auto done = static_cast<std::size_t>(sent);
                         done > 0 && message.msg_iovlen;) {
                        const std::size_t take = std::min(done, message.msg_iov->iov_len);
                        message.msg_iov->iov_base =
                            static_cast<char*>(message.msg_iov->iov_base) + take;
                        message.msg_iov->iov_len -= take;
                        done -= take;
                        if (message.msg_iov->iov_len == 0) {
                            ++message.msg_iov;
                            --message.msg_iovlen;
                        }
                    }
                }
            }
            close(connection);
        }
        close(listener);
    });
}

// The server's processor time for one answer to request, with count requests: the median of
// five runs, since other work on the machine lands in some of them.
double ServerSeconds(const char* self, unsigned short port, const std::string& request, int count,
                     bool& ok) {
    std::vector<double> runs;
    for (int run = 0; run < kRuns; ++run) {
        const double start = ProcessSeconds();
        ok = RunClientProcess(self, port, request, count) && ok;
        runs.push_back((ProcessSeconds() - start) / count);
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "client")
        return RunClient(static_cast<unsigned short>(std::stoi(argv[2])), argv[3],
                         std::stoi(argv[4]));
    const int count = argc > 1 ? std::clamp(std::stoi(argv[1]), 1, 1000) : 900;

    QTemporaryDir root;
    const QString images = root.filePath(QStringLiteral("Images"));
    // An hour's tile folder as the program fills it: thirty pictures, one every two minutes.
    const QString hour = images + QLatin1Char('/') + kCamera + QStringLiteral("/2024/05/01/12");
    QDir().mkpath(hour);
    const QByteArray jpeg = CameraLikeJpeg();
    for (int minute = 0; minute < 60; minute += 2) {
        QFile file(hour + QStringLiteral("/2024050112%1%2_304.jpg")
                              .arg(minute, 2, 10, QLatin1Char('0'))
                              .arg(QStringLiteral("00")));
        if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size())
            return 1;
    }
    const QString newestFile = hour + QStringLiteral("/20240501125800_304.jpg");
    const std::filesystem::path picture = newestFile.toStdString();

    TDateTime newest = 0;
    TryEncodeDateTime(2024, 5, 1, 12, 58, 0, 0, newest);
    TWebBoard board;
    board.SetTiles({{kCamera, newest, newestFile, {}, {}, 0}});
    TWebServer server;
    AddWebSite(server, {&board, MakeWebTexts(TLanguage::Japanese), [&] { return images; },
                        [] {
                            return QDate(2024, 5, 1);
                        }});
    const std::string key = MakeWebKey();
    if (!server.Start(0, false, key).isEmpty())
        return 1;
    const auto request = [&](const std::string& target) {
        return "GET " + target + " HTTP/1.1\r\nHost: x\r\nCookie: tesmora_key=" + key + "\r\n\r\n";
    };
    const std::string camera = WebQueryValue(kCamera.toStdString());

    std::vector<double> reads;
    for (int run = 0; run < kRuns; ++run) {
        const double start = ProcessSeconds();
        for (int i = 0; i < count; ++i)
            if (ReadSavedPicture(picture).Bytes.size() != jpeg.size())
                return 1;
        reads.push_back((ProcessSeconds() - start) / count);
    }
    std::sort(reads.begin(), reads.end());
    const double read = reads[reads.size() / 2];

    bool ok = true;
    const double live =
        ServerSeconds(argv[0], server.Port(),
                      request("/picture?camera=" + camera + "&time=20240501125800"), count, ok);
    const double browsed =
        ServerSeconds(argv[0], server.Port(),
                      request("/picture?camera=" + camera + "&time=20240501123400"), count, ok);
    const double tiles = ServerSeconds(argv[0], server.Port(), request("/api/tiles"), count, ok);
    server.Stop();

    unsigned short barePort = 0;
    std::thread bare = BareServer(picture, count, barePort);
    const double minimum = ServerSeconds(argv[0], barePort, request("/"), count, ok);
    bare.join();

    std::printf("picture of %lld KB, %d requests on one kept-alive connection, server processor "
                "time each:\n",
                static_cast<long long>(jpeg.size() / 1024), count);
    std::printf("  reading the file:                      %6.1f us\n", read * 1e6);
    std::printf("  bare read and send (the least):        %6.1f us  %5.2fx the read\n",
                minimum * 1e6, minimum / read);
    std::printf("  a tile's newest picture, served:       %6.1f us  %5.2fx the read, %5.2fx the "
                "bare read and send\n",
                live * 1e6, live / read, live / minimum);
    std::printf("  an older picture (found in the tree):  %6.1f us  %5.2fx the read, %5.2fx the "
                "bare read and send\n",
                browsed * 1e6, browsed / read, browsed / minimum);
    std::printf("  /api/tiles, a small answer:            %6.1f us%s\n", tiles * 1e6,
                ok ? "" : "  A CLIENT FAILED");
    return ok ? 0 : 1;
}
