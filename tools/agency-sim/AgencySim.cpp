#include "AgencySim.h"

#include "SimCatalogue.h"
#include "SimJpeg.h"
#include "SimPicture.h"
#include "SimSocket.h"
#include "SimTime.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <optional>
#include <thread>

namespace {
constexpr const char* HtmlType = "text/html; charset=UTF-8";
constexpr const char* JpegType = "image/jpeg";
constexpr const char* XmlType = "application/xml; charset=UTF-8";
constexpr const char* FeedPath = "/developer/xml/feed/eqvol.xml";
constexpr const char* DataPath = "/developer/xml/data/";
// The feed holds the latest entries only.
constexpr size_t FeedEntryLimit = 50;
constexpr size_t RequestLogLimit = 10000;
constexpr size_t ShortBodySize = 999;
constexpr size_t HugeBodySize = 40 * 1024 * 1024;

using Producer = std::function<std::optional<std::string>()>;

bool AllDigits(const std::string& text, size_t maxLength) {
    return !text.empty() && text.size() <= maxLength &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A field of the query string or of a form body.
std::string Field(const httplib::Request& req, const std::string& name) {
    if (req.has_param(name))
        return req.get_param_value(name);
    httplib::Params body;
    httplib::detail::parse_query_text(req.body, body);
    const auto found = body.find(name);
    return found == body.end() ? std::string() : found->second;
}

// Picture names are "yyyymmddhhnnss_<camera>.jpg".
bool ParsePictureName(const std::string& name, int& camera, std::time_t& time) {
    if (name.size() < 20 || name[14] != '_' || name.compare(name.size() - 4, 4, ".jpg") != 0)
        return false;
    const std::string number = name.substr(15, name.size() - 19);
    if (!AllDigits(number, 6) || !ParsePictureStamp(name.substr(0, 14), time))
        return false;
    camera = std::stoi(number);
    return FindSimCamera(camera) != nullptr;
}

std::string NotJpegBody() {
    std::string text = "<html><body>";
    while (text.size() < 2000)
        text += "この画像は現在表示できません。";
    return text + "</body></html>\n";
}
} // namespace

std::string SimRequest::Header(const std::string& lowerName) const {
    const auto found = Headers.find(lowerName);
    return found == Headers.end() ? std::string() : found->second;
}

bool SimRequest::HasHeader(const std::string& lowerName) const {
    return Headers.count(lowerName) != 0;
}

struct AgencySim::Impl {
    httplib::Server Server;
    std::thread Thread;
    std::atomic<int> Port{-1};
    std::atomic<bool> ListenEnded{false};
    std::atomic<int> IntervalSeconds{60};
    std::atomic<int> PicturesPerPage{10};
    std::atomic<long long> StallMs{25000};
    std::atomic<int> BulletinFillerRows{0};
    SimFaultTable Faults;

    mutable std::mutex Lock; // guards everything below
    ClockFunction Clock = [] {
        return std::time(nullptr);
    };
    std::vector<SimBulletin> Bulletins;
    int BulletinSerial = 0;
    std::vector<SimRequest> Requests;
    std::vector<SimFeedEntry> FeedEntries; // newest first
    int FeedSerial = 0;
    int FeedVersion = 0;
    std::time_t FeedChanged = 0;
    std::string RawFeed;
    std::condition_variable StallWake;
    bool Stopping = false;
    AgencySim* Owner = nullptr;

    Impl();
    std::time_t Now() const;
    std::vector<std::string> PictureNames(int camera) const;
    std::string IssueBulletin(const std::string& volcano, const std::string& kind,
                              SimBulletinStyle style);
    std::optional<std::string> BulletinText(const std::string& file) const;
    void Record(const httplib::Request& req);
    // True when the wait ended because the simulator stops.
    bool Stall();
    void Serve(const httplib::Request& req, httplib::Response& res,
               const std::vector<std::string>& targets, const char* type, const Producer& produce);
    std::string AddFeedEntry(const std::string& title, const std::string& link,
                             const std::string& file, const std::string& body);
    void AddPageRoutes();
    void AddFeedRoutes();
    void AddControlRoutes();
};

AgencySim::Impl::Impl() {
    AddControlRoutes();
    AddFeedRoutes();
    AddPageRoutes();
}

std::string AgencySim::Impl::AddFeedEntry(const std::string& title, const std::string& link,
                                          const std::string& file, const std::string& body) {
    std::lock_guard lock(Lock);
    const int serial = ++FeedSerial;
    char id[64];
    std::snprintf(id, sizeof id, "urn:uuid:7f8a2b00-0000-4000-8000-%012d", serial);
    const std::time_t now = Clock();
    std::string served = file;
    if (link.empty() && served.empty())
        served = PictureStamp(now) + "_0_RAW_" + std::to_string(serial) + ".xml";
    const std::string address =
        link.empty() ? "http://127.0.0.1:" + std::to_string(Port.load()) + DataPath + served : link;
    FeedEntries.insert(FeedEntries.begin(), {id, title, address, served, body, now});
    if (FeedEntries.size() > FeedEntryLimit)
        FeedEntries.pop_back();
    ++FeedVersion;
    FeedChanged = now;
    return id;
}

void AgencySim::Impl::AddFeedRoutes() {
    Server.Get(FeedPath, [this](const httplib::Request& req, httplib::Response& res) {
        std::string body, etag, lastModified;
        {
            std::lock_guard lock(Lock);
            etag = "\"feed-" + std::to_string(FeedVersion) + "\"";
            lastModified = HttpDate(FeedChanged);
            body = RawFeed.empty()
                       ? SimFeedXml(FeedEntries,
                                    "http://127.0.0.1:" + std::to_string(Port.load()) + FeedPath,
                                    FeedChanged)
                       : RawFeed;
        }
        Serve(req, res, {"feed"}, XmlType, [&] { return body; });
        // A fault answered otherwise; a status left unset is the server's 200.
        if (res.status != -1 && res.status != 200)
            return;
        res.set_header("ETag", etag);
        res.set_header("Last-Modified", lastModified);
        // If-None-Match decides when both are sent.
        const bool unchanged = req.has_header("If-None-Match")
                                   ? req.get_header_value("If-None-Match") == etag
                                   : req.get_header_value("If-Modified-Since") == lastModified;
        if (unchanged) {
            res.status = 304;
            res.body.clear();
        } else {
            res.status = 200;
        }
    });
    Server.Get(std::string(DataPath) + "([^/]+)",
               [this](const httplib::Request& req, httplib::Response& res) {
                   const std::string file = req.matches[1];
                   Serve(req, res, {"report:" + file, "reports"}, XmlType,
                         [this, &file]() -> std::optional<std::string> {
                             std::lock_guard lock(Lock);
                             for (const SimFeedEntry& e : FeedEntries)
                                 if (e.File == file)
                                     return e.Body;
                             return std::nullopt;
                         });
               });
}

std::time_t AgencySim::Impl::Now() const {
    std::lock_guard lock(Lock);
    return Clock();
}

std::vector<std::string> AgencySim::Impl::PictureNames(int camera) const {
    const std::time_t interval = std::max(1, IntervalSeconds.load());
    const std::time_t now = Now();
    const std::time_t newest = now - now % interval;
    std::vector<std::string> names;
    for (int k = std::max(1, PicturesPerPage.load()) - 1; k >= 0; --k)
        names.push_back(PictureStamp(newest - k * interval) + "_" + std::to_string(camera) +
                        ".jpg");
    return names;
}

std::string AgencySim::Impl::IssueBulletin(const std::string& volcano, const std::string& kind,
                                           SimBulletinStyle style) {
    std::lock_guard lock(Lock);
    const std::time_t now = Clock();
    SimBulletin bulletin{volcano, kind, {}, now - now % 60, style};
    bulletin.File =
        PictureStamp(bulletin.Issued) + "_" + std::to_string(++BulletinSerial) + ".html";
    Bulletins.insert(Bulletins.begin(), bulletin);
    return bulletin.File;
}

std::optional<std::string> AgencySim::Impl::BulletinText(const std::string& file) const {
    std::lock_guard lock(Lock);
    for (const SimBulletin& bulletin : Bulletins)
        if (bulletin.File == file)
            return BulletinPage(bulletin);
    return std::nullopt;
}

void AgencySim::Impl::Record(const httplib::Request& req) {
    SimRequest entry{req.method, req.path, req.body, {}};
    for (const auto& [name, value] : req.headers) {
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        entry.Headers.emplace(lower, value);
    }
    std::lock_guard lock(Lock);
    if (Requests.size() >= RequestLogLimit)
        Requests.erase(Requests.begin());
    Requests.push_back(std::move(entry));
}

bool AgencySim::Impl::Stall() {
    std::unique_lock lock(Lock);
    return StallWake.wait_for(lock, std::chrono::milliseconds(StallMs.load()),
                              [this] { return Stopping; });
}

void AgencySim::Impl::Serve(const httplib::Request& req, httplib::Response& res,
                            const std::vector<std::string>& targets, const char* type,
                            const Producer& produce) {
    Record(req);
    const std::optional<SimFaultKind> fault = Faults.Take(targets);
    if (fault == SimFaultKind::NotFound || fault == SimFaultKind::ServerError) {
        res.status = fault == SimFaultKind::NotFound ? 404 : 500;
        res.set_content(res.status == 404 ? "Not Found" : "Internal Server Error", "text/plain");
        return;
    }
    if (fault == SimFaultKind::Reset) {
        // After a successful reset the status below is written into a dead socket.
        ResetConnection(Port, req.remote_port);
        res.status = 500;
        return;
    }
    if (fault == SimFaultKind::Stall && Stall()) {
        res.status = 503;
        return;
    }
    if (fault == SimFaultKind::HugeBody) {
        // Streamed in blocks: the simulator never holds the whole body.
        res.set_content_provider(
            HugeBodySize, type, [](size_t, size_t length, httplib::DataSink& sink) {
                static const std::string block(64 * 1024, '\0');
                return sink.write(block.data(), std::min(length, block.size()));
            });
        return;
    }
    std::optional<std::string> body = produce();
    if (!body) {
        res.status = 404;
        res.set_content("Not Found", "text/plain");
        return;
    }
    if (fault == SimFaultKind::ShortBody)
        body->resize(std::min(body->size(), ShortBodySize));
    if (fault == SimFaultKind::NotJpeg)
        body = NotJpegBody();
    if (fault == SimFaultKind::EmptyBody)
        body->clear();
    res.set_content(*body, type);
}

void AgencySim::Impl::AddPageRoutes() {
    Server.Get("/volc_img.php", [this](const httplib::Request& req, httplib::Response& res) {
        Serve(req, res, {"list"}, HtmlType, [] { return CameraListPage(SimCameras()); });
    });
    Server.Post("/volc_img.php", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string op = Field(req, "OP");
        const SimCamera* camera = AllDigits(op, 9) ? FindSimCamera(std::stoi(op)) : nullptr;
        Serve(req, res, {"camera:" + op}, HtmlType, [this, camera] {
            return CameraPage(camera,
                              camera ? PictureNames(camera->Number) : std::vector<std::string>());
        });
    });
    Server.Get(R"(/gazo/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        int camera = -1;
        std::time_t time = 0;
        const bool ours = ParsePictureName(name, camera, time);
        Serve(req, res, {"picture:" + name, "pictures:" + std::to_string(camera)}, JpegType,
              [&]() -> std::optional<std::string> {
                  if (!ours)
                      return std::nullopt;
                  return PictureBytes(name);
              });
    });
    const auto list = [this](const httplib::Request& req, httplib::Response& res) {
        Serve(req, res, {"bulletins"}, HtmlType, [this] {
            std::lock_guard lock(Lock);
            return BulletinListPage(Bulletins, BulletinFillerRows);
        });
    };
    // The folder without its slash is redirected, as web servers do.
    Server.Get("/funkasokuho", [this](const httplib::Request& req, httplib::Response& res) {
        Record(req);
        res.set_redirect("/funkasokuho/", 301);
    });
    Server.Get("/funkasokuho/", list);
    Server.Get("/funkasokuho/index.html", list);
    Server.Get(R"(/funkasokuho/([^/]+))",
               [this](const httplib::Request& req, httplib::Response& res) {
                   const std::string file = req.matches[1];
                   Serve(req, res, {"bulletin:" + file}, HtmlType,
                         [this, file] { return BulletinText(file); });
               });
    // Anything else is recorded and answered 404; a request sent here as to a proxy lands here.
    const auto other = [this](const httplib::Request& req, httplib::Response& res) {
        Serve(req, res, {}, HtmlType, [] { return std::nullopt; });
    };
    Server.Get(".*", other);
    Server.Post(".*", other);
}

void AgencySim::Impl::AddControlRoutes() {
    Server.Post("/control/bulletin", [this](const httplib::Request& req, httplib::Response& res) {
        std::string volcano = Field(req, "volcano");
        std::string kind = Field(req, "kind");
        if (volcano.empty())
            volcano = SimCameras().front().Volcano;
        if (kind.empty())
            kind = "噴火速報";
        SimBulletinStyle style;
        style.UpperCaseRow = Field(req, "row") == "upper";
        style.EndMarker = Field(req, "page") != "noend";
        style.UnreadableTime = Field(req, "time") == "unreadable";
        res.set_content(IssueBulletin(volcano, kind, style) + "\n", "text/plain");
    });
    Server.Post("/control/report", [this](const httplib::Request& req, httplib::Response& res) {
        SimReportOrder order;
        const auto take = [&](const char* name, std::string& value) {
            const std::string given = Field(req, name);
            if (!given.empty())
                value = given;
        };
        take("type", order.Type);
        take("volcano", order.Volcano);
        take("status", order.Status);
        take("infotype", order.InfoType);
        const std::string level = Field(req, "level");
        if ((order.Type != "VFVO56" && order.Type != "VFVO50") ||
            (!level.empty() && (!AllDigits(level, 1) || std::stoi(level) > 5))) {
            res.status = 400;
            res.set_content("type=VFVO56|VFVO50 [volcano=...] [status=通常|訓練|試験] "
                            "[infotype=発表|訂正|取消] [level=0-5]\n",
                            "text/plain");
            return;
        }
        if (!level.empty())
            order.Level = std::stoi(level);
        res.set_content(Owner->IssueReport(order) + "\n", "text/plain");
    });
    Server.Post("/control/fault", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string target = Field(req, "target");
        const std::optional<SimFaultKind> kind = ParseSimFaultKind(Field(req, "kind"));
        const std::string times = Field(req, "times");
        if (target.empty() || !kind || (!times.empty() && !AllDigits(times, 6))) {
            res.status = 400;
            res.set_content(
                "target=... kind=404|500|reset|stall|short|notjpeg|empty|huge [times=N]\n",
                "text/plain");
            return;
        }
        Faults.Add(target, *kind, times.empty() ? -1 : std::stoi(times));
        res.set_content("ok\n", "text/plain");
    });
    Server.Post("/control/clear", [this](const httplib::Request&, httplib::Response& res) {
        Faults.Clear();
        res.set_content("ok\n", "text/plain");
    });
    Server.Post("/control/interval", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string seconds = Field(req, "seconds");
        if (!AllDigits(seconds, 6) || std::stoi(seconds) < 1) {
            res.status = 400;
            res.set_content("seconds=N (N >= 1)\n", "text/plain");
            return;
        }
        IntervalSeconds = std::stoi(seconds);
        res.set_content("ok\n", "text/plain");
    });
}

AgencySim::AgencySim() : F(std::make_unique<Impl>()) {
    F->Owner = this;
}

AgencySim::~AgencySim() {
    Stop();
}

int AgencySim::Start(int port) {
    if (F->Thread.joinable())
        return F->Port;
    // A client that hangs up while the answer is being written must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    const int bound = port == 0 ? F->Server.bind_to_any_port("127.0.0.1")
                                : (F->Server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0)
        return -1;
    F->Port = bound;
    F->Thread = std::thread([this] {
        F->Server.listen_after_bind();
        F->ListenEnded = true;
    });
    // Stop() only reaches a server whose accept loop is running.
    while (!F->Server.is_running() && !F->ListenEnded)
        std::this_thread::yield();
    return bound;
}

void AgencySim::Stop() {
    if (!F->Thread.joinable())
        return;
    {
        std::lock_guard lock(F->Lock);
        F->Stopping = true;
    }
    F->StallWake.notify_all();
    F->Server.stop();
    ShutdownConnections(F->Port);
    F->Thread.join();
}

int AgencySim::Port() const {
    return F->Port;
}

std::string AgencySim::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(F->Port.load()) + "/";
}

void AgencySim::SetClock(ClockFunction clock) {
    std::lock_guard lock(F->Lock);
    F->Clock = std::move(clock);
}

void AgencySim::SetInterval(int seconds) {
    F->IntervalSeconds = std::max(1, seconds);
}

void AgencySim::SetPicturesPerPage(int count) {
    F->PicturesPerPage = std::max(1, count);
}

void AgencySim::SetStallTime(std::chrono::milliseconds time) {
    F->StallMs = time.count();
}

void AgencySim::SetBulletinFillerRows(int count) {
    F->BulletinFillerRows = std::max(0, count);
}

void AgencySim::InjectFault(const std::string& target, SimFaultKind kind, int times) {
    F->Faults.Add(target, kind, times);
}

void AgencySim::ClearFaults() {
    F->Faults.Clear();
}

std::string AgencySim::IssueBulletin(const std::string& volcano, const std::string& kind,
                                     SimBulletinStyle style) {
    return F->IssueBulletin(volcano, kind, style);
}

std::string AgencySim::IssueReport(SimReportOrder order) {
    if (order.Volcano.empty())
        order.Volcano = SimCameras().front().Volcano;
    std::time_t now = 0;
    int serial = 0;
    {
        std::lock_guard lock(F->Lock);
        now = F->Clock();
        serial = F->FeedSerial + 1;
    }
    char number[16];
    std::snprintf(number, sizeof number, "%06d", serial);
    const std::string file = PictureStamp(now) + "_0_" + order.Type + "_" + number + ".xml";
    return F->AddFeedEntry(SimReportTitle(order), {}, file, SimReportXml(order, now));
}

std::string AgencySim::AddFeedEntry(const std::string& title, const std::string& link,
                                    const std::string& body) {
    return F->AddFeedEntry(title, link, {}, body);
}

void AgencySim::SetRawFeed(const std::string& body) {
    std::lock_guard lock(F->Lock);
    F->RawFeed = body;
    ++F->FeedVersion;
}

std::string AgencySim::FeedUrl() const {
    return BaseUrl() + "developer/xml/feed/eqvol.xml";
}

std::vector<std::string> AgencySim::PictureNames(int camera) const {
    return F->PictureNames(camera);
}

std::string AgencySim::PictureBytes(const std::string& fileName) {
    int camera = -1;
    std::time_t time = 0;
    if (!ParsePictureName(fileName, camera, time))
        return {};
    return EncodeSimJpeg(MakeSimPicture(camera, time), SimPictureWidth, SimPictureHeight, 85);
}

std::vector<SimRequest> AgencySim::Requests() const {
    std::lock_guard lock(F->Lock);
    return F->Requests;
}
