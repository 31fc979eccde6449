// From a picture saved to its event in a connected browser: the real program against the
// simulator with four tiles and the web page on, offscreen, and one /events stream read as a
// browser reads it. For each new newest picture of a tile the event brings, the time from the
// saved file's modification to the event's arrival.
//
//   web_event_latency [--program PATH] [--sim PATH] [--minutes N]
//
// The tiles fetch every 120 s and the simulator makes a picture a minute, so that a cycle brings
// two new pictures; a tile's first cycle brings the ten its camera page lists at once. Not a test:
// run it by hand.
#include "WebStrip.h"
#include "WebTestClient.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <ctime>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kTiles = 4;

double NowSeconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// When the picture of camera named by time was saved: its file's modification; 0 when there is
// none.
double SavedSeconds(const QString& images, const QString& camera, const QString& time) {
    QDirIterator it(images + QLatin1Char('/') + camera, {time + QStringLiteral("*.jpg")},
                    QDir::Files, QDirIterator::Subdirectories);
    struct stat info {};
    if (!it.hasNext() || ::stat(QFile::encodeName(it.next()).constData(), &info) != 0)
        return 0;
    return double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9;
}

// A socket read as the bytes come, each complete event stamped with its arrival.
class TEventReader {
public:
    explicit TEventReader(unsigned short port) : FFd(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_port = htons(port);
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(FFd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0) {
            close(FFd);
            FFd = -1;
        }
    }
    ~TEventReader() {
        if (FFd >= 0)
            close(FFd);
    }
    TEventReader(const TEventReader&) = delete;
    TEventReader& operator=(const TEventReader&) = delete;

    bool Send(const std::string& text) {
        return FFd >= 0 && send(FFd, text.data(), text.size(), MSG_NOSIGNAL) ==
                               static_cast<ssize_t>(text.size());
    }
    // The next event's text (without its blank line) and when it came; false when the
    // connection ended or nothing came within timeoutMs.
    bool Next(std::string& text, double& arrived, int timeoutMs) {
        for (;;) {
            if (const std::size_t end = FBuffer.find("\n\n"); end != std::string::npos) {
                text = FBuffer.substr(0, end);
                FBuffer.erase(0, end + 2);
                arrived = FArrived;
                return true;
            }
            pollfd fd{FFd, POLLIN, 0};
            if (FFd < 0 || poll(&fd, 1, timeoutMs) <= 0)
                return false;
            char chunk[65536];
            const ssize_t got = recv(FFd, chunk, sizeof chunk, 0);
            if (got <= 0)
                return false;
            FArrived = NowSeconds();
            FBuffer.append(chunk, static_cast<std::size_t>(got));
        }
    }

private:
    int FFd;
    std::string FBuffer;
    double FArrived = 0;
};

struct TSample {
    double Seconds;
    bool FirstCycle; // the tile's first pictures, a burst of its camera page's ten
};

void PrintStats(const char* name, std::vector<double> seconds) {
    if (seconds.empty()) {
        std::printf("  %-28s none\n", name);
        return;
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("  %-28s %3zu pictures: median %.3f s, 90th %.3f s, max %.3f s\n", name,
                seconds.size(), seconds[seconds.size() / 2], seconds[seconds.size() * 9 / 10],
                seconds.back());
}

int Fail(const char* text) {
    std::fprintf(stderr, "web_event_latency: %s\n", text);
    return 1;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TStripRunOptions options;
    options.Program = QStringLiteral(TESMORA_PROGRAM);
    options.SimProgram = QStringLiteral(AGENCY_SIM_PROGRAM);
    int minutes = 7;
    if (!ReadRunArguments(app.arguments(), options, QStringLiteral("minutes"), minutes))
        return Fail("usage: web_event_latency [--program PATH] [--sim PATH] [--minutes N]");
    options.SimIntervalSeconds = 60;
    options.Ini = (QStringLiteral("[Frame]\r\nLastVols=") +
                   SimCameraNames(kTiles).join(QLatin1Char(',')) + QStringLiteral(",\r\n"))
                      .toUtf8();
    TStripRun run;
    TWebStrip web;
    QString error;
    if (!StartWebStrip(run, options, web, error))
        return Fail(qPrintable(error));
    TEventReader events(web.Port);
    if (!events.Send("GET /events HTTP/1.1\r\nHost: x\r\n" + web.CookieLine() + "\r\n"))
        return Fail("the event stream did not open");

    std::map<QString, QString> newest; // by camera, the newest time an event brought
    std::map<QString, double> opened;  // by camera, when its first picture came
    std::vector<TSample> samples;
    QElapsedTimer clock;
    clock.start();
    const qint64 endMs = qint64(minutes) * 60000;
    while (clock.elapsed() < endMs) {
        std::string text;
        double arrived = 0;
        if (!events.Next(text, arrived, int(endMs - clock.elapsed())))
            break;
        const std::size_t data = text.find("event: tiles\ndata: ");
        if (data == std::string::npos)
            continue;
        const QJsonArray tiles =
            QJsonDocument::fromJson(QByteArray::fromStdString(text.substr(data + 19)))
                .object()["tiles"]
                .toArray();
        for (const QJsonValue& value : tiles) {
            const QJsonObject tile = value.toObject();
            const QString camera = tile["camera"].toString();
            const QString time = tile["time"].toString();
            if (time.isEmpty() || time == newest[camera])
                continue;
            if (!opened.contains(camera))
                opened[camera] = arrived;
            // The burst of the first cycle is handed to the tile within seconds; the next
            // cycle comes two minutes later.
            if (const double saved = SavedSeconds(run.Images(), camera, time); saved > 0)
                samples.push_back({arrived - saved, arrived - opened[camera] < 60});
            newest[camera] = time;
        }
    }
    std::vector<double> all;
    std::vector<double> opening;
    std::vector<double> later;
    for (const TSample& sample : samples) {
        all.push_back(sample.Seconds);
        (sample.FirstCycle ? opening : later).push_back(sample.Seconds);
    }
    std::printf("picture saved to its event in a connected browser, %d tiles, %d minutes:\n",
                kTiles, minutes);
    PrintStats("all", all);
    PrintStats("a tile's first ten", opening);
    PrintStats("later cycles", later);
    run.StopProgram();
    return all.empty() ? 1 : 0;
}
