// agency-sim: serves the stand-in agency site on 127.0.0.1 until SIGINT or SIGTERM.
//   --port N          port to listen on (0, the default, picks a free one)
//   --port-file F     writes the bound port to F once the server accepts connections
//   --interval S      seconds between two pictures of a camera (default 60)
//   --pictures N      pictures a camera page lists (default 10)
//   --levels V=N,...  the XML feed starts with an alert level N (0-5) for each volcano V, each
//                     issued as a new eruption warning at every start
#include "AgencySim.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
bool WritePortFile(const std::string& path, int port) {
    // Written beside and renamed, so a reader never sees half a number.
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "w");
    if (!file)
        return false;
    const bool written = std::fprintf(file, "%d\n", port) > 0;
    const bool closed = std::fclose(file) == 0;
    return written && closed && std::rename(temporary.c_str(), path.c_str()) == 0;
}

bool ReadNumber(const char* text, int& value) {
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || number < 0 || number > 65535 * 100)
        return false;
    value = static_cast<int>(number);
    return true;
}

int Usage() {
    std::fprintf(stderr, "usage: agency-sim [--port N] [--port-file FILE] [--interval SECONDS] "
                         "[--pictures N] [--levels VOLCANO=N,...]\n");
    return 2;
}

// "桜島=3,浅間山=2" as alert level reports; false when a part is not VOLCANO=N with N 0 to 5.
bool ReadLevels(const std::string& text, std::vector<SimReportOrder>& reports) {
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find(',', start), text.size());
        const std::string part = text.substr(start, end - start);
        const size_t equals = part.find('=');
        int level = -1;
        if (equals == std::string::npos || equals == 0 ||
            !ReadNumber(part.c_str() + equals + 1, level) || level > 5)
            return false;
        SimReportOrder order;
        order.Type = "VFVO50";
        order.Volcano = part.substr(0, equals);
        order.Level = level;
        reports.push_back(order);
        start = end + 1;
    }
    return true;
}
} // namespace

int main(int argc, char** argv) {
    int port = 0;
    int interval = 60;
    int pictures = 10;
    std::string portFile;
    std::vector<SimReportOrder> levels;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--port") == 0 && hasValue) {
            if (!ReadNumber(argv[++i], port) || port > 65535)
                return Usage();
        } else if (std::strcmp(argv[i], "--port-file") == 0 && hasValue) {
            portFile = argv[++i];
        } else if (std::strcmp(argv[i], "--interval") == 0 && hasValue) {
            if (!ReadNumber(argv[++i], interval) || interval < 1)
                return Usage();
        } else if (std::strcmp(argv[i], "--levels") == 0 && hasValue) {
            if (!ReadLevels(argv[++i], levels))
                return Usage();
        } else if (std::strcmp(argv[i], "--pictures") == 0 && hasValue) {
            if (!ReadNumber(argv[++i], pictures) || pictures < 1)
                return Usage();
        } else {
            return Usage();
        }
    }

    // The server's threads inherit the mask, so only sigwait below sees these signals.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    AgencySim sim;
    sim.SetInterval(interval);
    sim.SetPicturesPerPage(pictures);
    const int bound = sim.Start(port);
    if (bound < 0) {
        std::fprintf(stderr, "agency-sim: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    for (const SimReportOrder& level : levels)
        sim.IssueReport(level);
    if (!portFile.empty() && !WritePortFile(portFile, bound)) {
        std::fprintf(stderr, "agency-sim: cannot write %s\n", portFile.c_str());
        return 1;
    }
    std::printf("agency-sim: %s\n", sim.BaseUrl().c_str());
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    sim.Stop();
    return 0;
}
