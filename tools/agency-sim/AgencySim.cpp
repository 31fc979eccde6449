/*
 * Answers HTTP requests from an in-process cpp-httplib server whose picture names, bulletins and
 * feed entries take their times from a replaceable clock. Page, picture and feed routes work out
 * the target names of a request and a producer for its body, then hand both to Serve, which
 * records the request, tries redirects, then faults, and calls the producer last. Control routes
 * bypass Serve and change the same state as the public methods. Lock guards the plain state and is
 * not recursive, so a method that takes it must not be called while it is held; the atomics are
 * read without it. Start binds the port before it launches the listening thread, and Stop wakes
 * stalled handlers before it joins that thread.
 */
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
#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

namespace {
constexpr const char* HtmlType = "text/html; charset=UTF-8";
constexpr const char* JpegType = "image/jpeg";
constexpr const char* XmlType = "application/xml; charset=UTF-8";
// Both paths begin with a slash because Origin() ends without one.
constexpr const char* FeedPath = "/developer/xml/feed/eqvol.xml";
constexpr const char* DataPath = "/developer/xml/data/";
// The feed holds the latest entries only.
constexpr size_t FeedEntryLimit = 50;
// The other reports of a filled feed, never read by the program.
constexpr const char* OtherTitle = "震度速報";
constexpr size_t RequestLogLimit = 10000;
constexpr size_t ShortBodySize = 999;
constexpr size_t HugeBodySize = 40 * 1024 * 1024;

using Producer = std::function<std::optional<std::string>()>;

// The length limit keeps later std::stoi calls from overflowing: the longest limit used is 9
// digits, and 999999999 fits a 32-bit int. Empty text is refused, so callers that allow a missing
// number test for that first.
bool AllDigits(const std::string& text, size_t maxLength) {
    return !text.empty() && text.size() <= maxLength &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A field of the query string or of a form body.
std::string Field(const httplib::Request& req, const std::string& name) {
    if (req.has_param(name))
        return req.get_param_value(name);
    // The body is parsed as a form whatever its Content-Type, so a bare POST of "OP=312" works
    // too. A missing field and an empty one both come back as an empty string.
    httplib::Params body;
    httplib::detail::parse_query_text(req.body, body);
    const auto found = body.find(name);
    return found == body.end() ? std::string() : found->second;
}

// Picture names are "yyyymmddhhnnss_<camera>.jpg".
bool ParsePictureName(const std::string& name, int& camera, std::time_t& time) {
    // The shortest name has 20 characters: 14 of stamp, the underscore, one digit and ".jpg". This
    // test also keeps name[14] and the substr calls below within the string.
    if (name.size() < 20 || name[14] != '_' || name.compare(name.size() - 4, 4, ".jpg") != 0)
        return false;
    // Drops the 15 characters before the number and the 4 after it: "20140927120000_312.jpg" has
    // 22 characters, so 22 - 19 = 3 are taken, giving "312".
    const std::string number = name.substr(15, name.size() - 19);
    if (!AllDigits(number, 6) || !ParsePictureStamp(name.substr(0, 14), time))
        return false;
    // The number is stored even when no such camera exists and the result is false; the picture
    // route still uses it for its "pictures:<camera>" target. A name refused earlier leaves camera
    // as the caller set it.
    camera = std::stoi(number);
    return FindSimCamera(camera) != nullptr;
}

// Eighteen hex digits of its own for each simulator made: entry ids and report names never repeat
// those of an earlier start, as the agency's never do, however the serials count.
std::string MakeRunToken() {
    std::random_device seed;
    std::mt19937_64 random(
        (std::uint64_t(seed()) << 32) ^ seed() ^
        std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    // Sixteen digits, two more and the terminating zero need 19 bytes. AddFeedEntry reads the
    // token at fixed offsets up to 18, so its length must not change.
    char token[24];
    std::snprintf(token, sizeof token, "%016llx%02x", static_cast<unsigned long long>(random()),
                  static_cast<unsigned>(random() & 0xFF));
    return token;
}

std::string NotJpegBody() {
    std::string text = "<html><body>";
    // Whole sentences are added until the text has at least 2000 bytes, so no multi-byte character
    // is cut. In UTF-8 that is 12 bytes of opening tags plus 45 sentences of 45 bytes, 2037 in
    // all, before the closing tags.
    while (text.size() < 2000)
        text += "この画像は現在表示できません。";
    return text + "</body></html>\n";
}
} // namespace

// The name must be given in lower case, as Record stores it. An absent header gives an empty
// string, so HasHeader is needed to tell it from an empty one.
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
    // Stays -1 until Start has bound a port.
    std::atomic<int> Port{-1};
    // Set when the listening call returns, so that Start does not wait for ever on a server that
    // never got running.
    std::atomic<bool> ListenEnded{false};
    std::atomic<int> IntervalSeconds{60};
    std::atomic<int> PicturesPerPage{10};
    std::atomic<long long> StallMs{25000};
    std::atomic<int> BulletinFillerRows{0};
    std::atomic<size_t> FeedLimit{FeedEntryLimit};
    SimFaultTable Faults;
    std::string Host = "127.0.0.1";
    // Made once and constant, so it is read without Lock.
    const std::string RunToken = MakeRunToken();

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
    // When not empty, this is served word for word in place of the XML built from FeedEntries.
    std::string RawFeed;
    // The event of each volcano's latest eruption bulletin, which its 訂正 and 取消 carry.
    std::map<std::string, std::string> BulletinEvents;
    // Redirects by target: where to, and how many times more (< 0 for ever).
    std::map<std::string, std::pair<std::string, int>> Redirects;
    // Waited on with Lock, which also guards Stopping.
    std::condition_variable StallWake;
    bool Stopping = false;
    // Lets control routes go through the public methods. It is set after Impl is constructed,
    // which is early enough because handlers run only once Start has been called.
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
                             const std::string& file, const std::string& body,
                             std::time_t updated = -1);
    std::string Origin() const;
    // A report's file name: its time, the report type and the serial, with this run's token.
    std::string ReportName(std::time_t time, const std::string& type,
                           const std::string& serial) const;
    // The redirect of the first target that has one, used up once.
    std::optional<std::string> TakeRedirect(const std::vector<std::string>& targets);
    void AddPageRoutes();
    void AddFeedRoutes();
    void AddControlRoutes();
};

// cpp-httplib takes the first route that matches in the order of registration. AddPageRoutes must
// come last, since it ends with ".*" routes that would otherwise swallow the control POSTs and the
// feed.
AgencySim::Impl::Impl() {
    AddControlRoutes();
    AddFeedRoutes();
    AddPageRoutes();
}

// Feed entries store links built from this at the moment they are added, so Start must have set
// Host and Port before entries with their own report are made.
std::string AgencySim::Impl::Origin() const {
    return "http://" + Host + ":" + std::to_string(Port.load());
}

std::string AgencySim::Impl::AddFeedEntry(const std::string& title, const std::string& link,
                                          const std::string& file, const std::string& body,
                                          std::time_t updated) {
    std::lock_guard lock(Lock);
    const int serial = ++FeedSerial;
    char id[64];
    // Spreads the 18 token digits as 8, 4, 3 and 3 around the fixed UUID version digit 4 and
    // variant digit 8, with the serial as the last 12 digits. Token "0123456789abcdef01" and
    // serial 7 give "urn:uuid:01234567-89ab-4cde-8f01-000000000007".
    std::snprintf(id, sizeof id, "urn:uuid:%.8s-%.4s-4%.3s-8%.3s-%012d", RunToken.c_str(),
                  RunToken.c_str() + 8, RunToken.c_str() + 12, RunToken.c_str() + 15, serial);
    const std::time_t now = Clock();
    const std::time_t time = updated < 0 ? now : updated;
    // Only an entry with neither a link nor a file name gets a generated name. One with an outside
    // link keeps File empty, and no report request can match that.
    std::string served = file;
    if (link.empty() && served.empty())
        served = ReportName(time, "RAW", std::to_string(serial));
    const std::string address = link.empty() ? Origin() + DataPath + served : link;
    // Newest first.
    const auto at = std::find_if(FeedEntries.begin(), FeedEntries.end(),
                                 [&](const SimFeedEntry& e) { return e.Updated <= time; });
    // The entry goes before the first one that is not newer, so among equal times the one added
    // last comes first.
    FeedEntries.insert(at, {id, title, address, served, body, time});
    // Entries leave from the old end. In a full feed an entry older than all the others is
    // therefore dropped at once, though its id is still returned; FillFeed raises the limit
    // beforehand to prevent that.
    while (FeedEntries.size() > FeedLimit)
        FeedEntries.pop_back();
    ++FeedVersion;
    // The feed changes now, even when the entry itself carries an earlier time.
    FeedChanged = now;
    return id;
}

std::string AgencySim::Impl::ReportName(std::time_t time, const std::string& type,
                                        const std::string& serial) const {
    // With a token beginning "012345" and serial "000007", a VFVO56 report is named
    // "<stamp>_0_VFVO56_012345000007.xml".
    return PictureStamp(time) + "_0_" + type + "_" + RunToken.substr(0, 6) + serial + ".xml";
}

std::optional<std::string> AgencySim::Impl::TakeRedirect(const std::vector<std::string>& targets) {
    std::lock_guard lock(Lock);
    for (const std::string& target : targets) {
        const auto found = Redirects.find(target);
        if (found == Redirects.end())
            continue;
        // Copied before the erase below, which would destroy the string.
        const std::string location = found->second.first;
        // A count of 2 answers twice: the first use leaves 1, the second reaches 0 and removes the
        // entry. A negative count is never decremented and so lasts until it is replaced or
        // cleared.
        if (found->second.second > 0 && --found->second.second == 0)
            Redirects.erase(found);
        return location;
    }
    return std::nullopt;
}

void AgencySim::Impl::AddFeedRoutes() {
    Server.Get(FeedPath, [this](const httplib::Request& req, httplib::Response& res) {
        std::string body, etag, lastModified;
        {
            // Version, date and body are taken under one lock, so the ETag belongs to the body
            // sent even if an entry is added meanwhile. The block ends before Serve, which takes
            // Lock itself and would deadlock.
            std::lock_guard lock(Lock);
            etag = "\"feed-" + std::to_string(FeedVersion) + "\"";
            lastModified = HttpDate(FeedChanged);
            body = RawFeed.empty() ? SimFeedXml(FeedEntries, Origin() + FeedPath, FeedChanged)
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
            // Serve has already filled in the full answer, so the body is removed again here: a
            // 304 carries none.
            res.status = 304;
            res.body.clear();
        } else {
            res.status = 200;
        }
    });
    Server.Get(std::string(DataPath) + "([^/]+)",
               [this](const httplib::Request& req, httplib::Response& res) {
                   const std::string file = req.matches[1];
                   // The target of the single file comes before the one for all reports, so its
                   // redirect wins when both are set.
                   Serve(req, res, {"report:" + file, "reports"}, XmlType,
                         [this, &file]() -> std::optional<std::string> {
                             std::lock_guard lock(Lock);
                             // Only entries still in the feed are served; once one has dropped off
                             // the end, its report answers 404.
                             for (const SimFeedEntry& e : FeedEntries)
                                 if (e.File == file)
                                     return e.Body;
                             return std::nullopt;
                         });
               });
}

// Takes Lock, so code that already holds it calls Clock directly instead.
std::time_t AgencySim::Impl::Now() const {
    std::lock_guard lock(Lock);
    return Clock();
}

std::vector<std::string> AgencySim::Impl::PictureNames(int camera) const {
    const std::time_t interval = std::max(1, IntervalSeconds.load());
    const std::time_t now = Now();
    // Rounds down to a whole interval, so the list stays the same until the next one begins. With
    // an interval of 60 and a time of 1000 the newest picture is at 960, and three pictures per
    // page give 840, 900 and 960.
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
    // Issued is cut to the whole minute: 1000 becomes 960. The running serial in the file name
    // keeps two bulletins of the same minute apart.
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

// Runs before any redirect or fault is tried, so requests that are answered with an error or cut
// off are in the log too.
void AgencySim::Impl::Record(const httplib::Request& req) {
    SimRequest entry{req.method, req.path, req.body, {}};
    for (const auto& [name, value] : req.headers) {
        std::string lower = name;
        // The unsigned char parameter matters: std::tolower is undefined for negative values,
        // which a plain char above 127 can be.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // emplace keeps the first value when a header occurs more than once.
        entry.Headers.emplace(lower, value);
    }
    std::lock_guard lock(Lock);
    // At the limit the oldest request makes way for the new one, so the log never holds more than
    // 10000.
    if (Requests.size() >= RequestLogLimit)
        Requests.erase(Requests.begin());
    Requests.push_back(std::move(entry));
}

bool AgencySim::Impl::Stall() {
    std::unique_lock lock(Lock);
    // The wait releases Lock, so other requests go on during a stall. It returns the predicate's
    // value: false when the time ran out, true once Stopping is set. The stall time is read here,
    // so a later change affects later stalls only.
    return StallWake.wait_for(lock, std::chrono::milliseconds(StallMs.load()),
                              [this] { return Stopping; });
}

// Must be called without Lock, since Record, Now, TakeRedirect and most producers take it
// themselves. A status left unset means the normal answer, which the feed route relies on when it
// adds its validators.
void AgencySim::Impl::Serve(const httplib::Request& req, httplib::Response& res,
                            const std::vector<std::string>& targets, const char* type,
                            const Producer& produce) {
    Record(req);
    // The agency's servers tell their time, which the program trusts over its own clock.
    res.set_header("Date", HttpDate(Now()));
    // A redirect comes before the fault table is asked, so a request answered here uses up no
    // fault.
    if (const std::optional<std::string> location = TakeRedirect(targets)) {
        res.set_redirect(*location, 302);
        return;
    }
    const std::optional<SimFaultKind> fault = Faults.Take(targets);
    if (fault == SimFaultKind::NotFound || fault == SimFaultKind::ServerError ||
        fault == SimFaultKind::Unavailable) {
        res.status = fault == SimFaultKind::NotFound      ? 404
                     : fault == SimFaultKind::ServerError ? 500
                                                          : 503;
        res.set_content(res.status == 404   ? "Not Found"
                        : res.status == 500 ? "Internal Server Error"
                                            : "Service Unavailable",
                        "text/plain");
        return;
    }
    if (fault == SimFaultKind::Reset) {
        // After a successful reset the status below is written into a dead socket.
        ResetConnection(Port, req.remote_port);
        res.status = 500;
        return;
    }
    // When the full stall time passes, Stall returns false and the request goes on to its normal,
    // merely late, answer. Only a stop ends it with 503.
    if (fault == SimFaultKind::Stall && Stall()) {
        res.status = 503;
        return;
    }
    // The producer is not called for this fault, so even a name that would give 404 gets the huge
    // body.
    if (fault == SimFaultKind::HugeBody) {
        // Streamed in blocks: the simulator never holds the whole body.
        res.set_content_provider(
            HugeBodySize, type, [](size_t, size_t length, httplib::DataSink& sink) {
                static const std::string block(64 * 1024, '\0');
                // The server calls this until the declared length is reached. Each call sends at
                // most 64 KiB, so 40 MiB takes at least 640 calls, and the min keeps the last one
                // from running past the end.
                return sink.write(block.data(), std::min(length, block.size()));
            });
        return;
    }
    // The producer runs only now, so redirects and the faults above answer without building a
    // body. An empty optional means that nothing has this name; an empty string is still a valid
    // body.
    std::optional<std::string> body = produce();
    if (!body) {
        res.status = 404;
        res.set_content("Not Found", "text/plain");
        return;
    }
    if (fault == SimFaultKind::ShortBody)
        body->resize(std::min(body->size(), ShortBodySize));
    // Only the body is swapped. The type set below stays that of the route, so a picture request
    // gets HTML text labelled image/jpeg.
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
        // An OP that is not a number, or names no camera, gives a null camera. It is still
        // answered through CameraPage, with an empty picture list, and not with a 404.
        const SimCamera* camera = AllDigits(op, 9) ? FindSimCamera(std::stoi(op)) : nullptr;
        // The target uses OP as it was sent, so a fault set for "camera:312" does not apply to a
        // request with "0312", although both find the same camera.
        Serve(req, res, {"camera:" + op}, HtmlType, [this, camera] {
            return CameraPage(camera,
                              camera ? PictureNames(camera->Number) : std::vector<std::string>());
        });
    });
    Server.Get(R"(/gazo/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        int camera = -1;
        std::time_t time = 0;
        // Parsed before Serve because the second target needs the camera number; a name that
        // cannot be parsed leaves it at -1. The stamp is not compared with the pictures listed
        // now, so older names are served as well.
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
            // Held while the page is built, because Bulletins is read in place. Serve holds no
            // lock when it calls a producer.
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
    // Must be registered before the pattern below, which would match "index.html" as a bulletin
    // file name.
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

// These handlers do not go through Serve, so no fault or redirect can touch them, and
// /control/clear works whatever has been set.
void AgencySim::Impl::AddControlRoutes() {
    Server.Post("/control/bulletin", [this](const httplib::Request& req, httplib::Response& res) {
        std::string volcano = Field(req, "volcano");
        std::string kind = Field(req, "kind");
        if (volcano.empty())
            volcano = SimCameras().front().Volcano;
        if (kind.empty())
            kind = "噴火速報";
        SimBulletinStyle style;
        // Each style option reacts to one exact word. The end marker is the reverse of the others:
        // it stays unless page is "noend".
        style.UpperCaseRow = Field(req, "row") == "upper";
        style.EndMarker = Field(req, "page") != "noend";
        style.UnreadableTime = Field(req, "time") == "unreadable";
        res.set_content(IssueBulletin(volcano, kind, style) + "\n", "text/plain");
    });
    Server.Post("/control/report", [this](const httplib::Request& req, httplib::Response& res) {
        SimReportOrder order;
        // Overwrites a field of the order only when the request gives a value, so the defaults of
        // SimReportOrder stand for the rest.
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
        // A missing level is allowed and leaves the order's default. The digit test comes first,
        // so std::stoi sees exactly one digit, of which 6 to 9 are then refused.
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
        // Without times the fault gets -1 and stays until it is cleared.
        Faults.Add(target, *kind, times.empty() ? -1 : std::stoi(times));
        res.set_content("ok\n", "text/plain");
    });
    Server.Post("/control/redirect", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string target = Field(req, "target");
        const std::string location = Field(req, "location");
        const std::string times = Field(req, "times");
        if (target.empty() || location.empty() || (!times.empty() && !AllDigits(times, 6))) {
            res.status = 400;
            res.set_content("target=... location=URL [times=N]\n", "text/plain");
            return;
        }
        // A times of 0 passes the check and removes the target's redirect, as Redirect does for 0.
        Owner->Redirect(target, location, times.empty() ? -1 : std::stoi(times));
        res.set_content("ok\n", "text/plain");
    });
    Server.Post("/control/fill", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string entries = Field(req, "entries");
        const std::string watched = Field(req, "watched");
        // Both fields are required, since AllDigits refuses empty text. Five digits cap a fill at
        // 99999 entries, and the order of the tests keeps std::stoi away from anything but digits.
        if (!AllDigits(entries, 5) || !AllDigits(watched, 5) ||
            std::stoi(watched) > std::stoi(entries)) {
            res.status = 400;
            res.set_content("entries=N watched=M (M <= N)\n", "text/plain");
            return;
        }
        Owner->FillFeed(std::stoi(entries), std::stoi(watched));
        res.set_content("ok\n", "text/plain");
    });
    Server.Post("/control/clear", [this](const httplib::Request&, httplib::Response& res) {
        Owner->ClearFaults();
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

int AgencySim::Start(int port, const std::string& host) {
    // A simulator that is already running ignores the new port and host and returns the port it
    // has.
    if (F->Thread.joinable())
        return F->Port;
    // A client that hangs up while the answer is being written must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    F->Host = host;
    const int bound = port == 0 ? F->Server.bind_to_any_port(host)
                                : (F->Server.bind_to_port(host, port) ? port : -1);
    // No thread has been started yet, so after a failed bind Start may be called again, and Stop
    // has nothing to do.
    if (bound <= 0)
        return -1;
    // Stored before the thread starts, because handlers build addresses from it as soon as the
    // first request arrives.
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
    // Makes a second Stop, or the destructor after an explicit Stop, do nothing.
    if (!F->Thread.joinable())
        return;
    {
        // The flag is set under Lock so that a handler between testing it and going to sleep
        // cannot miss the wake-up below.
        std::lock_guard lock(F->Lock);
        F->Stopping = true;
    }
    F->StallWake.notify_all();
    F->Server.stop();
    ShutdownConnections(F->Port);
    // The listening call returns only after cpp-httplib's worker threads have finished, so a
    // handler still stalled would hold up this join; hence the wake-up comes first.
    F->Thread.join();
}

int AgencySim::Port() const {
    return F->Port;
}

std::string AgencySim::BaseUrl() const {
    return F->Origin() + "/";
}

// The clock is called while Lock is held, so it must not call back into methods that take Lock,
// such as Requests or IssueReport, or it deadlocks. It must also not be an empty function, since
// calling one throws.
void AgencySim::SetClock(ClockFunction clock) {
    std::lock_guard lock(F->Lock);
    F->Clock = std::move(clock);
}

void AgencySim::SetInterval(int seconds) {
    // Zero or less becomes 1, because PictureNames divides by the interval.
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

// Setting a target again replaces both its location and its remaining count.
void AgencySim::Redirect(const std::string& target, const std::string& location, int times) {
    std::lock_guard lock(F->Lock);
    if (times == 0)
        F->Redirects.erase(target);
    else
        F->Redirects[target] = {location, times};
}

void AgencySim::ClearFaults() {
    F->Faults.Clear();
    std::lock_guard lock(F->Lock);
    F->Redirects.clear();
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
        // The block ends the lock before AddFeedEntry is called, which takes it again.
        std::lock_guard lock(F->Lock);
        now = F->Clock();
        serial = F->FeedSerial + 1;
        // An eruption's 発表 starts its event, as the agency's "20140927120000_312" does; its
        // 訂正 and 取消 carry the same.
        if (order.Type == "VFVO56" && order.EventId.empty()) {
            // A reference into the map, so assigning to it remembers the event. The key includes
            // the status, which keeps a volcano's 訓練 reports apart from its 通常 ones. A 発表 always
            // starts a new event; a 訂正 or 取消 starts one only if there is none yet. An EventId
            // given by the caller skips this block and is not remembered.
            std::string& event = F->BulletinEvents[order.Volcano + "|" + order.Status];
            if (order.InfoType == "発表" || event.empty())
                event = PictureStamp(now) + "_" + SimVolcanoCode(order.Volcano);
            order.EventId = event;
        }
    }
    char number[16];
    std::snprintf(number, sizeof number, "%06d", serial);
    const std::string file = F->ReportName(now, order.Type, number);
    return F->AddFeedEntry(SimReportTitle(order), {}, file, SimReportXml(order, now));
}

// Also empty for an entry that links elsewhere, and for one that has already dropped out of the
// feed.
std::string AgencySim::ReportFile(const std::string& id) const {
    std::lock_guard lock(F->Lock);
    for (const SimFeedEntry& e : F->FeedEntries)
        if (e.Id == id)
            return e.File;
    return {};
}

std::string AgencySim::AddFeedEntry(const std::string& title, const std::string& link,
                                    const std::string& body) {
    return F->AddFeedEntry(title, link, {}, body);
}

void AgencySim::FillFeed(int entries, int watched) {
    std::time_t now = 0;
    {
        std::lock_guard lock(F->Lock);
        now = F->Clock();
        // Room for the entries present and the new ones, so the fill pushes nothing out. The limit
        // only ever rises here, and later additions keep the larger feed.
        F->FeedLimit = std::max(F->FeedLimit.load(), F->FeedEntries.size() + entries);
    }
    // With 10 entries and 4 watched this is 2, so entries 1, 3, 5 and 7 are watched; entry 9 would
    // match too, but the count of those made stops it. With none watched it is entries + 1, which
    // no index reaches.
    const int every = watched > 0 ? std::max(1, entries / watched) : entries + 1;
    const std::vector<SimCamera>& cameras = SimCameras();
    int made = 0;
    for (int i = 0; i < entries; ++i) {
        // Three entries get the times now - 120, now - 60 and now.
        const std::time_t time = now - std::time_t(entries - 1 - i) * 60;
        if (i % every != every - 1 || made >= watched) {
            F->AddFeedEntry(OtherTitle, {}, F->ReportName(time, "VXSE51", std::to_string(i)),
                            "<Report/>", time);
            continue;
        }
        SimReportOrder order;
        // Types alternate, volcanoes follow the catalogue and start over at its end, and levels
        // run from 1 to 5 and repeat: the first is a VFVO56 of level 1, the second a VFVO50 of
        // level 2.
        order.Type = made % 2 == 0 ? "VFVO56" : "VFVO50";
        order.Volcano = cameras[static_cast<size_t>(made) % cameras.size()].Volcano;
        order.Level = 1 + made % 5;
        // The event is set here because IssueReport is not involved, so BulletinEvents keeps the
        // events of the reports issued singly.
        if (order.Type == "VFVO56")
            order.EventId = PictureStamp(time) + "_" + SimVolcanoCode(order.Volcano);
        char number[16];
        std::snprintf(number, sizeof number, "%06d", i);
        // The "F" before the number keeps these names apart from those of IssueReport, which could
        // otherwise coincide for the same second, type and number.
        F->AddFeedEntry(SimReportTitle(order), {},
                        F->ReportName(time, order.Type, std::string("F") + number),
                        SimReportXml(order, time), time);
        ++made;
    }
}

void AgencySim::SetRawFeed(const std::string& body) {
    std::lock_guard lock(F->Lock);
    F->RawFeed = body;
    ++F->FeedVersion;
}

std::string AgencySim::FeedUrl() const {
    // Repeats FeedPath without its leading slash, as BaseUrl() ends with one; the two must be
    // changed together.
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
    // The log is copied under the lock, so the caller can walk through the result while new
    // requests come in.
    std::lock_guard lock(F->Lock);
    return F->Requests;
}
